// The table of the site options as the program writes it, from the table
// room but without the terminal, the signals and the printer, so that
// it builds for a machine whose terminal library is not at hand: its output
// for a list of sites, compared with the program's on this machine, shows
// that the other machine reads and writes the same digits.
//
//   vorn_fidelity --site NAME --latitude D,M --longitude D,M --variation V
//                 [--date YYYY-MM-DD] [--satellite NAME=LONGITUDE]... [--format F]

#include <iostream>
#include <string>
#include <variant>

#include "failure/failure_report.hpp"
#include "process/settings.hpp"
#include "table/command_line.hpp"
#include "table/table_formats.hpp"
#include "table/table_request.hpp"

namespace {

int Refuse(const std::string& error) {
    std::cerr << vorn::UsageErrorText(error);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorn;
    const TextCharset locale = ReadSettings().locale;
    const bool utf8 = locale.utf8;
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.action != CommandLineAction::Table) return Refuse(line.error);
    if (line.table.print) return Refuse("no printer here");
    std::string table;
    TableSite site;
    try {
        auto read = ReadTableRequest(line.table, utf8, TodayUtc());
        if (const auto* error = std::get_if<SiteOptionError>(&read)) return Refuse(error->text);
        const TableRequest& request = std::get<TableRequest>(read);
        site = request.site;
        table =
            FormattedTable(line.table.format, site, ComputeTable(site.site, request.slots), locale);
    } catch (const RunEnding& ending) {
        std::cerr << FailureReportText(ending) << "\n";
        return static_cast<int>(ending.code);
    }
    if (site.model) std::cerr << CompassWarning(*site.model);
    std::cout << table << std::flush;
    return std::cout ? 0 : 1;
}
