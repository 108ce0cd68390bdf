// The program's entry: the command line, then one run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "run/command_line.hpp"
#include "run/session.hpp"
#include "flow/run_program.hpp"
#include "report/printer_charset.hpp"

int main(int argc, char** argv) {
    using namespace vorn;
    switch (ParseCommandLine(argc, argv)) {
        case CommandLineAction::Help:
            std::fwrite(UsageText().data(), 1, UsageText().size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLineAction::Version:
            std::fwrite(VersionText().data(), 1, VersionText().size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLineAction::UsageError:
            std::fwrite(UsageLine().data(), 1, UsageLine().size(), stderr);
            return 2;
        case CommandLineAction::Run:
            break;
    }

    // Refused before the run touches the terminal.
    const char* charsetName = std::getenv(kPrinterCharsetVariable);
    const std::optional<PrinterCharset> charset = ParsePrinterCharset(charsetName);
    if (!charset) {
        const std::string refusal = PrinterCharsetRefusal(charsetName);
        std::fwrite(refusal.data(), 1, refusal.size(), stderr);
        return 2;
    }

    Session session;
    session.printer.UseCharset(*charset);
    try {
        StartRun(session);
        RunProgram(session);
    } catch (const RunEnding& ending) {
        return FinishRun(session, ending);
    }
    return EndRun(session);
}
