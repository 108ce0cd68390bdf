// The program's entry: the command line, then the dialogue or the table.
#include "run/command_line.hpp"
#include "flow/run_program.hpp"
#include "flow/table_run.hpp"

int main(int argc, char** argv) {
    using namespace vorn;
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLineAction::Run: return RunDialogue();
        case CommandLineAction::Table: return RunTable(line.table);
        case CommandLineAction::Help: return AnswerOnStandardOutput(UsageText());
        case CommandLineAction::Version: return AnswerOnStandardOutput(VersionText());
        case CommandLineAction::UsageError: break;
    }
    return ReportUsageError(line.error);
}
