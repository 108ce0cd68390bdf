// The program's entry: the command line, then the dialogue or the table.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "flow/run_program.hpp"
#include "flow/table_run.hpp"
#include "report/printer_charset.hpp"
#include "run/command_line.hpp"

int main(int argc, char** argv) {
    using namespace vorn;
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLineAction::Help: return AnswerOnStandardOutput(UsageText());
        case CommandLineAction::Version: return AnswerOnStandardOutput(VersionText());
        case CommandLineAction::UsageError: return ReportUsageError(line.error);
        case CommandLineAction::Run:
        case CommandLineAction::Table: break;
    }

    // Refused before anything touches the terminal or the printer.
    const char* charsetName = std::getenv(kPrinterCharsetVariable);
    const std::optional<PrinterCharset> charset = ParsePrinterCharset(charsetName);
    if (!charset) {
        const std::string refusal = PrinterCharsetRefusal(charsetName);
        std::fwrite(refusal.data(), 1, refusal.size(), stderr);
        return 2;
    }
    if (line.action == CommandLineAction::Table) return RunTable(line.table, *charset);
    return RunDialogue(*charset);
}
