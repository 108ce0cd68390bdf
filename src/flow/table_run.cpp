#include "flow/table_run.hpp"

#include <cerrno>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "dish/horizon.hpp"
#include "flow/element_satellites.hpp"
#include "flow/sun_figures.hpp"
#include "loader/chart_module.hpp"
#include "table/model_variation.hpp"
#include "table/site_options.hpp"
#include "table/table_formats.hpp"
#include "table/table_request.hpp"
#include "process/standard_streams.hpp"
#include "printer/printer_channel.hpp"
#include "report/report_blocks.hpp"
#include "run/endings.hpp"
#include "run/session.hpp"
#include "text/text_charset.hpp"
#include "signals/signals.hpp"

namespace vorn {
namespace {

// The printed report, then the close, which reports a command that failed or
// hung when the printing itself went well. A print command writes its own
// words on standard error as it comes; the printer's other words come first.
int Print(const Site& given, std::vector<CatalogueEntry> slots, const Settings& settings,
          std::chrono::milliseconds patience) {
    // The names reach the printer as typed answers do.
    const TextCharset& locale = settings.locale;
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

// The chart's request from the table's rows: the same slots, in their order,
// and the model and its date when the variation came from the model; as
// `signal` asks, the horizon, the slots it blocks, and the sun's path on the
// day of the longest outage.
ChartRequest ChartOf(const TableSite& site, const std::vector<TableRow>& rows,
                     const SignalRequest& signal, const Settings& settings) {
    const TextCharset& locale = settings.locale;
    ChartRequest request;
    request.site = site.site;
    request.site.city = NameInUtf8(site.site.city, locale);
    if (site.model) {
        request.variationSource =
            std::string(MagneticModelName()) + ", " + IsoDate(site.model->date);
    }
    for (const TableRow& row : rows) {
        ChartSlot slot{NameInUtf8(row.entry.name, locale), row.entry.orbitLongitude};
        if (row.track) {
            slot.angles = row.angles;
            for (const LookAngles& sample : row.track->path) {
                slot.track.push_back(ArcSample{sample.azimuth, sample.elevation});
            }
        }
        request.slots.push_back(std::move(slot));
        request.blocked.push_back(row.signal.clearance && *row.signal.clearance < 0);
    }
    if (!signal.horizon.Empty()) {
        for (int azimuth = 0; azimuth < 360; ++azimuth) {
            request.horizon.push_back(HorizonElevation(signal.horizon, azimuth).value_or(0.0));
        }
    }
    if (signal.sunOutages) request.sunPath = SunPathOfLongestOutage(rows, site.site);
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
    std::vector<TableRow> skyRows;
    std::vector<orbit::ElementSet> skySets;
    std::vector<std::string> skyNotes;
    // With element files, a --satellite without "=" picks among their
    // objects, and only those with one are fixed slots.
    const std::vector<std::string>& elements = options.elements;
    TableOptions given = options;
    std::vector<std::string> picks;
    if (!elements.empty()) {
        given.satellites.clear();
        for (const std::string& value : options.satellites) {
            (value.find('=') == std::string::npos ? picks : given.satellites).push_back(value);
        }
    }
    const bool fixedSlots = !given.satellites.empty();
    if (options.time && elements.empty()) {
        return ReportUsageError("option '--time' goes with '--elements'");
    }
    try {
        auto read = ReadTableRequest(given, settings.locale.utf8, TodayUtc());
        if (const auto* error = std::get_if<SiteOptionError>(&read)) {
            return ReportUsageError(error->text);
        }
        request = std::get<TableRequest>(std::move(read));
        if (!elements.empty()) {
            if (!fixedSlots) request.slots.clear();  // no built-in catalogue beside them
            auto sky = ReadElementSatellites(options, picks, site.site,
                                             static_cast<double>(std::time(nullptr)));
            if (const auto* failure = std::get_if<ElementsFailure>(&sky)) {
                if (failure->status == 2) return ReportUsageError(failure->text);
                WriteMessage("vorn: " + failure->text);
                return failure->status;
            }
            skyRows = std::move(std::get<ElementSatellites>(sky).rows);
            skySets = std::move(std::get<ElementSatellites>(sky).sets);
            skyNotes = std::move(std::get<ElementSatellites>(sky).notes);
        }
        // The chart's libraries are loaded only for a run that draws one.
        std::optional<ChartModule> chartModule;
        std::optional<ChartFormat> chartFormat;
        if (options.chart) {
            auto loaded = LoadChartModule();
            if (const auto* missing = std::get_if<ChartModuleMissing>(&loaded)) {
                if (!missing->built) {
                    return ReportUsageError("option '--chart' is not available: " +
                                            missing->reason);
                }
                WriteMessage("vorn: cannot load the sky chart: " + missing->reason);
                return 1;
            }
            chartModule.emplace(std::get<ChartModule>(std::move(loaded)));
            chartFormat = chartModule->FormatOf(*options.chart);
            if (!chartFormat) {
                return ReportUsageError(InvalidArgument("--chart", *options.chart,
                                                        "a name ending in .svg, .pdf or .png"));
            }
        }
        // Every row first: a failure leaves standard output empty.
        std::vector<TableRow> rows = std::move(skyRows);
        for (TableRow& row : rows) {
            row.signal = DishFigures(site.site, row.entry.orbitLongitude, row.angles.elevation,
                                     row.trueAzimuth, row.vertical, request.signal);
        }
        for (TableRow& row : ComputeTable(site.site, request.slots, request.signal)) {
            rows.push_back(std::move(row));
        }
        // The printed report lists the same satellites.
        request.slots.clear();
        for (const TableRow& row : rows) request.slots.push_back(row.entry);
        AddSunFigures(rows, site.site, request.signal, skySets);
        table = FormattedTable(options.format, site, rows, settings.locale, request.signal);
        // The chart before the table, so that a chart that cannot be written
        // leaves standard output empty too.
        if (chartFormat) {
            ChartRequest chart = ChartOf(site, rows, request.signal, settings);
            if (options.chartView) {
                chart.view = *options.chartView == ChartViewChoice::Polar ? ChartView::Polar
                                                                          : ChartView::Strip;
            }
            // No ending from outside may leave the chart's temporary file.
            chart.holdEndings = [] { return std::make_shared<SignalsHeld>(RunKind::Table); };
            const auto error = chartModule->WriteFile(*options.chart, *chartFormat, chart);
            if (error) return ReportChartError(*options.chart, *error);
        }
    } catch (const RunEnding& ending) {
        return EndTableRun(ending);
    }
    for (const std::string& note : skyNotes) WriteMessage(note);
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
