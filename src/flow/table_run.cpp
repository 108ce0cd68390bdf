#include "flow/table_run.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "chart/chart_file.hpp"
#include "flow/sun_figures.hpp"
#include "table/model_variation.hpp"
#include "table/site_options.hpp"
#include "table/table_formats.hpp"
#include "table/table_request.hpp"
#include "process/standard_streams.hpp"
#include "printer/printer_channel.hpp"
#include "report/report_blocks.hpp"
#include "report/text_charset.hpp"
#include "run/endings.hpp"
#include "run/session.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

// The printed report, then the close, which reports a command that failed or
// hung when the printing itself went well. A print command writes its own
// words on standard error as it comes; the printer's other words come first.
int Print(const Site& given, std::vector<CatalogueEntry> slots, const Settings& settings,
          std::chrono::milliseconds patience) {
    // The names reach the printer as typed answers do.
    const TextCharset locale = LocaleTextCharset(settings.codeset);
    const Site site = SiteInConsoleCharacters(given, locale);
    for (CatalogueEntry& slot : slots) slot.name = NameInConsoleCharacters(slot.name, locale);
    PrinterChannel printer;
    StartTablePrinter(printer, settings, patience);
    RunEnding ending{EndingKind::Normal, {}, {}};
    try {
        PrintReport(printer, site, slots);
    } catch (const RunEnding& failed) {
        ending = failed;
    }
    return EndTableRun(printer, ending);
}

// A name for the chart, which is drawn in UTF-8: as it stands in a UTF-8
// locale, else read in the locale's set as the printed report reads it.
std::string ChartName(std::string_view name, const TextCharset& locale) {
    if (locale.utf8) return std::string(name);
    static const TextCharset utf8 = FindTextCharset("UTF-8").value_or(Cp437Charset());
    return CharsetText(utf8, NameInConsoleCharacters(std::string(name), locale));
}

// The chart's request from the table's rows: the same slots, in their order,
// and the model and its date when the variation came from the model.
ChartRequest ChartOf(const TableSite& site, const std::vector<TableRow>& rows,
                     const Settings& settings) {
    const TextCharset locale = LocaleTextCharset(settings.codeset);
    ChartRequest request{site.site, {}, std::nullopt};
    request.site.city = ChartName(site.site.city, locale);
    if (site.model) {
        request.variationSource =
            std::string(MagneticModelName()) + ", " + IsoDate(site.model->date);
    }
    for (const TableRow& row : rows) {
        request.slots.push_back(
            ChartSlot{ChartName(row.entry.name, locale), row.entry.orbitLongitude});
    }
    return request;
}

int ReportChartError(const std::string& path, const std::string& reason) {
    WriteMessage("vorn: cannot write the chart " + QuotedArgument(path) + ": " + reason);
    return 1;
}

}  // namespace

int RunTable(const TableOptions& options, const Settings& settings,
             std::chrono::milliseconds printerPatience) {
    StartTableRun();
    std::string table;
    TableRequest request;
    const TableSite& site = request.site;
    try {
        auto read = ReadTableRequest(options, settings.utf8, TodayUtc());
        if (const auto* error = std::get_if<SiteOptionError>(&read)) {
            return ReportUsageError(error->text);
        }
        request = std::get<TableRequest>(std::move(read));
        std::optional<ChartFormat> chartFormat;
        if (options.chart) {
            chartFormat = ChartFormatOf(*options.chart);
            if (!chartFormat) {
                return ReportUsageError(InvalidArgument("--chart", *options.chart,
                                                        "a name ending in .svg, .pdf or .png"));
            }
        }
        // Every row first: a failure leaves standard output empty.
        std::vector<TableRow> rows = ComputeTable(site.site, request.slots, request.signal);
        AddSunFigures(rows, site.site, request.signal);
        table = FormattedTable(options.format, site, rows, request.signal);
        // The chart before the table, so that a chart that cannot be written
        // leaves standard output empty too.
        if (chartFormat) {
            // No ending from outside may leave the chart's temporary file.
            const SignalsHeld held(RunKind::Table);
            const auto error =
                WriteChartFile(*options.chart, *chartFormat, ChartOf(site, rows, settings));
            if (error) return ReportChartError(*options.chart, *error);
        }
    } catch (const RunEnding& ending) {
        return EndTableRun(ending);
    }
    // The figures come all the same; the warning says what they are worth.
    if (const std::string warning = site.model ? CompassWarning(*site.model) : "";
        !warning.empty()) {
        WriteMessage(warning);
    }
    // A standard output that was closed fails here as well (EBADF).
    if (!WriteStandardOutput(table)) {
        return EndTableRun(RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}}, errno);
    }
    if (!options.print) return EndTableRun(RunEnding{EndingKind::Normal, {}, {}});
    return Print(site.site, std::move(request.slots), settings, printerPatience);
}

}  // namespace vorn
