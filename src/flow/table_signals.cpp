/*
 * Sets up signal handling for a table run; the printer gets its character set before the handlers
 * and its watch.
 */
#include "flow/table_run.hpp"

#include <utility>

#include "terminal/signals.hpp"

namespace vorn {

void IgnoreWriteSignals() { InstallWriteSignalHandlers(); }

void PreparePrinter(PrinterChannel& printer, PrinterCharsetChoice charset) {
    printer.UseCharset(std::move(charset));
    InstallSignalHandlers(RunKind::Table);
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
}

}  // namespace vorn
