#include <csignal>
#include <vector>

#include "flow/table_run.hpp"
#include "terminal/signals.hpp"

namespace vorn {

namespace {

bool Ignored(int signo) {
    struct sigaction action {};
    return sigaction(signo, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void PreparePrinter(PrinterChannel& printer, PrinterCharset charset) {
    printer.UseCharset(charset);
    // What the run was started with ignored (nohup, a background job) stays
    // ignored, as it did before printing.
    std::vector<int> ignored;
    for (const SignalRole& role : SignalTable()) {
        if (Ignored(role.signo)) ignored.push_back(role.signo);
    }
    InstallSignalHandlers();
    struct sigaction ending {};
    sigaction(SIGTERM, nullptr, &ending);
    sigaction(SIGINT, &ending, nullptr);
    for (const int signo : ignored) std::signal(signo, SIG_IGN);
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
}

}  // namespace vorn
