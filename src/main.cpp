// The program's entry: the environment, the command line, then the dialogue
// or the table.

#include "flow/run_program.hpp"
#include "flow/table_run.hpp"
#include "process/settings.hpp"
#include "process/standard_streams.hpp"
#include "table/command_line.hpp"

int main(int argc, char** argv) {
    using namespace vorn;
    // Before any file is opened, so that none takes a closed stream's number.
    FillClosedStandardStreams();
    const Settings settings = ReadSettings();
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandLineAction::Help: return AnswerOnStandardOutput(UsageText());
        case CommandLineAction::Version: return AnswerOnStandardOutput(VersionText());
        case CommandLineAction::UsageError: return ReportUsageError(line.error);
        case CommandLineAction::Run:
        case CommandLineAction::Table: break;
    }

    if (line.action == CommandLineAction::Table) {
        return RunTable(line.table, settings, kPrinterPatience);
    }
    return RunDialogue(settings, kPrinterPatience);
}
