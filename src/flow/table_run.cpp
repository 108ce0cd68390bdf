#include "flow/table_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "flow/model_variation.hpp"
#include "flow/run_program.hpp"
#include "flow/satellite_options.hpp"
#include "flow/site_options.hpp"
#include "flow/table_formats.hpp"
#include "report/printer_channel.hpp"
#include "run/failure_report.hpp"

namespace vorn {
namespace {

// A standard stream that was closed gets /dev/null in its place, so that the
// printer, opened later, cannot take its number and receive the table or a
// failure report.
void FillClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null != -1 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int ReportFailure(const RunEnding& ending) {
    const std::string report = FailureReportText(ending) + "\n";
    WriteAll(STDERR_FILENO, report);
    return static_cast<int>(ending.code);
}

std::string Formatted(TableFormat format, const TableSite& site,
                      const std::vector<TableRow>& rows) {
    switch (format) {
        case TableFormat::Csv: return CsvTable(rows);
        case TableFormat::Json: return JsonTable(site.site, rows, site.model);
        case TableFormat::Text: break;
    }
    return TextTable(site.site, rows);
}

// The printed report, then the close, which reports a command that failed or
// hung when the printing itself went well.
int Print(const Site& site, std::vector<CatalogueEntry> slots, PrinterCharset charset) {
    // The names reach the printer as typed answers do.
    for (CatalogueEntry& slot : slots) slot.name = NameInConsoleCharacters(slot.name);
    PrinterChannel printer;
    PreparePrinter(printer, charset);
    try {
        PrintReport(printer, site, slots);
    } catch (const RunEnding& ending) {
        ClosePrinter(printer);
        return ReportFailure(ending);
    }
    const FailureCode closed = ClosePrinter(printer);
    if (closed == FailureCode::Normal) return 0;
    return ReportFailure(
        RunEnding{EndingKind::Failure, closed, LocationOf(FailureSite::PrinterClose)});
}

}  // namespace

int RunTable(const TableOptions& options, PrinterCharset charset) {
    FillClosedStandardStreams();
    IgnoreWriteSignals();
    std::string table;
    TableSite site;
    std::vector<CatalogueEntry> slots;
    try {
        auto read = ReadTableSite(options, TodayUtc());
        if (const auto* error = std::get_if<SiteOptionError>(&read)) {
            return ReportUsageError(error->text);
        }
        auto readSlots = ReadSatelliteOptions(options.satellites);
        if (const auto* error = std::get_if<SiteOptionError>(&readSlots)) {
            return ReportUsageError(error->text);
        }
        site = std::get<TableSite>(std::move(read));
        slots = std::get<std::vector<CatalogueEntry>>(std::move(readSlots));
        // Every row first: a failure leaves standard output empty.
        table = Formatted(options.format, site, ComputeTable(site.site, slots));
    } catch (const RunEnding& ending) {
        return ReportFailure(ending);
    }
    // The figures come all the same; the warning says what they are worth.
    if (site.model) WriteAll(STDERR_FILENO, CompassWarning(*site.model));
    if (!WriteAll(STDOUT_FILENO, table)) {
        std::string message = "vorn: write error: ";
        message += std::strerror(errno);
        message += "\n";
        WriteAll(STDERR_FILENO, message);
        return 1;
    }
    return options.print ? Print(SiteInConsoleCharacters(site.site), std::move(slots), charset) : 0;
}

}  // namespace vorn
