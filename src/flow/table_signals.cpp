#include "flow/table_run.hpp"
#include "terminal/signals.hpp"

namespace vorn {

void IgnoreWriteSignals() { InstallWriteSignalHandlers(); }

void PreparePrinter(PrinterChannel& printer, PrinterCharset charset) {
    printer.UseCharset(charset);
    InstallSignalHandlers(RunKind::Table);
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
}

}  // namespace vorn
