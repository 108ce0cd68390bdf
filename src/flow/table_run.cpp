#include "flow/table_run.hpp"

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

#include "flow/run_program.hpp"
#include "flow/site_options.hpp"
#include "flow/table_formats.hpp"
#include "process/standard_streams.hpp"
#include "printer/printer_channel.hpp"
#include "report/report_blocks.hpp"
#include "run/failure_report.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

int ReportFailure(const RunEnding& ending) {
    WriteMessage(FailureReportText(ending));
    return static_cast<int>(ending.code);
}

std::string Formatted(TableFormat format, const Site& site, const std::vector<TableRow>& rows) {
    switch (format) {
        case TableFormat::Csv: return CsvTable(site, rows);
        case TableFormat::Json: return JsonTable(site, rows);
        case TableFormat::Text: break;
    }
    return TextTable(site, rows);
}

// The printed report, then the close, which reports a command that failed or
// hung when the printing itself went well. A print command writes its own
// words on standard error as it comes; the printer's other words come first.
int Print(const Site& site, const Settings& settings) {
    PrinterChannel printer(settings.printer);
    PreparePrinter(printer, {settings.printerCharset.value_or(""), settings.codeset});
    try {
        PrintReport(printer, site);
    } catch (const RunEnding& ending) {
        ClosePrinter(printer);
        if (const std::string said = printer.TakeMessages(); !said.empty()) WriteMessage(said);
        return ReportFailure(ending);
    }
    const FailureCode closed = ClosePrinter(printer);
    if (closed == FailureCode::Normal) return 0;
    return ReportFailure(
        RunEnding{EndingKind::Failure, closed, LocationOf(FailureSite::PrinterClose)});
}

}  // namespace

void IgnoreWriteSignals() { InstallWriteSignalHandlers(); }

void PreparePrinter(PrinterChannel& printer, PrinterCharsetChoice charset) {
    printer.UseCharset(std::move(charset));
    InstallSignalHandlers(RunKind::Table);
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
}

int RunTable(const TableOptions& options, const Settings& settings) {
    IgnoreWriteSignals();
    std::string table;
    Site site;
    try {
        auto read = ReadSiteOptions(options, settings.utf8);
        if (const auto* error = std::get_if<SiteOptionError>(&read)) {
            return ReportUsageError(error->text);
        }
        site = std::get<Site>(std::move(read));
        // Every row first: a failure leaves standard output empty.
        table = Formatted(options.format, site, ComputeTable(site));
    } catch (const RunEnding& ending) {
        return ReportFailure(ending);
    }
    // A standard output that was closed fails here as well (EBADF).
    if (!WriteStandardOutput(table)) {
        ReportWriteError(errno);
        return 1;
    }
    if (!options.print) return 0;
    return Print(SiteInConsoleCharacters(site, LocaleTextCharset(settings.codeset)), settings);
}

}  // namespace vorn
