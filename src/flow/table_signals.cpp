#include "flow/table_run.hpp"
#include "terminal/locale.hpp"
#include "terminal/signals.hpp"

namespace vorn {

void IgnoreWriteSignals() { InstallWriteSignalHandlers(); }

void PreparePrinter(PrinterChannel& printer, const std::string& printerCharset) {
    printer.UseCharset({printerCharset, ReadLocaleCharacters().codeset});
    InstallSignalHandlers(RunKind::Table);
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
}

}  // namespace vorn
