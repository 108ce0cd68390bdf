// The program's entry: the command line, then the dialogue or the table.
#include <cstdlib>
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

    // Looked at only when a report is printed.
    const char* charsetName = std::getenv(kPrinterCharsetVariable);
    const std::string charset = charsetName != nullptr ? charsetName : "";
    if (line.action == CommandLineAction::Table) return RunTable(line.table, charset);
    return RunDialogue(charset);
}
