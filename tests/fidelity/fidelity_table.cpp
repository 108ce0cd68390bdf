// The table of the site options as the program writes it, from the table's
// own sources but without the terminal, the signals and the printer, so that
// it builds for a machine whose terminal library is not at hand: its output
// for a list of sites, compared with the program's on this machine, shows
// that the other machine reads and writes the same digits.
//
//   vorn_fidelity --site NAME --latitude D,M --longitude D,M --variation V
//                 [--date YYYY-MM-DD] [--satellite NAME=LONGITUDE]... [--format F]

#include <iostream>
#include <string>
#include <variant>

#include "flow/model_variation.hpp"
#include "flow/satellite_options.hpp"
#include "flow/table_formats.hpp"
#include "process/settings.hpp"
#include "run/command_line.hpp"
#include "run/failure_report.hpp"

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
        auto read = ReadTableSite(line.table, utf8, TodayUtc());
        if (const auto* error = std::get_if<SiteOptionError>(&read)) return Refuse(error->text);
        auto slots = ReadSatelliteOptions(line.table.satellites, utf8);
        if (const auto* error = std::get_if<SiteOptionError>(&slots)) return Refuse(error->text);
        site = std::get<TableSite>(std::move(read));
        const std::vector<TableRow> rows =
            ComputeTable(site.site, std::get<std::vector<CatalogueEntry>>(slots));
        table = FormattedTable(line.table.format, site, rows, locale);
    } catch (const RunEnding& ending) {
        std::cerr << FailureReportText(ending) << "\n";
        return static_cast<int>(ending.code);
    }
    if (site.model) std::cerr << CompassWarning(*site.model);
    std::cout << table << std::flush;
    return std::cout ? 0 : 1;
}
