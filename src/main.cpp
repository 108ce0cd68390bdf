// The program's entry: the command line, then one run.
#include <unistd.h>

#include <cstdio>

#include "run/command_line.hpp"
#include "run/session.hpp"
#include "flow/run_program.hpp"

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

    Session session;
    try {
        StartRun(session);
        RunProgram(session);
    } catch (const RunEnding& ending) {
        return FinishRun(session, ending);
    }
    return EndRun(session);
}
