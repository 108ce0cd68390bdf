#include "run/endings.hpp"

#include <chrono>
#include <string>

#include "process/clock.hpp"
#include "process/standard_streams.hpp"
#include "failure/failure_report.hpp"
#include "run/edit_line.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

// The printer closed. A spooler command that failed or hung has not printed
// the report: that is a failure of its own, reported like any other when the
// run was fine.
RunEnding ClosePrinterFor(PrinterChannel& printer, const RunEnding& ending) {
    const FailureCode closed = ClosePrinter(printer);
    // What the printing had to say (a spooler's request id, or why it
    // refused the job) is held with the other messages until the hand-back.
    if (const std::string said = printer.TakeMessages(); !said.empty()) WriteMessage(said);
    if (closed != FailureCode::Normal && ending.kind == EndingKind::Normal) {
        return RunEnding{EndingKind::Failure, closed, LocationOf(FailureSite::PrinterClose)};
    }
    return ending;
}

// The failure report on a line of its own, or "*Break*" after the typed text.
void WriteEndingText(TextScreen& screen, const RunEnding& ending) {
    if (ending.kind == EndingKind::Failure) {
        PlainLineBreak(screen);
        WritePlainText(screen, FailureReportText(ending));
        PlainLineBreak(screen);
    } else if (ending.kind == EndingKind::Break) {
        WritePlainText(screen, "*Break*");
    }
}

void ShortPause(Session& session) {
    ShowScreen(session);
    PauseUntil(MonotonicClock::now() + std::chrono::milliseconds(150));
}

void ClosingPrompt(Session& session) {
    PlainLineBreak(session.screen);
    WritePlainText(session.screen, "Hit any key to return to system");
    ShortPause(session);
    DiscardKeys(session.keyboard);
    WaitKey(session.keyboard, [&session] { ShowScreen(session); });
    PlainLineBreak(session.screen);
}

int ExitStatus(const RunEnding& ending) {
    switch (ending.kind) {
        case EndingKind::Normal: return 0;
        case EndingKind::Failure: return static_cast<int>(ending.code);
        case EndingKind::Break: return 130;
        case EndingKind::OutputLost: return 1;
        case EndingKind::TerminalLost: return 129;
    }
    return 1;
}

}  // namespace

int EndRun(Session& session) { return EndRun(session, RunEnding{EndingKind::Normal, {}, {}}); }

int EndRun(Session& session, const RunEnding& first) {
    RunEnding ending = first;
    try {
        ending = ClosePrinterFor(session.printer, ending);
        WriteEndingText(session.screen, ending);
        const bool failed = ending.kind == EndingKind::Failure || ending.kind == EndingKind::Break;
        if (failed && session.inputIsConsole && session.outputIsConsole) ClosingPrompt(session);
        HandBackScreen(session.screen);
        ShowScreen(session);
    } catch (const RunEnding& lost) {
        if (lost.kind == EndingKind::OutputLost || lost.kind == EndingKind::TerminalLost) {
            if (ending.kind == EndingKind::Normal) ending = lost;
        }
    }
    if (ending.kind == EndingKind::OutputLost) ReportWriteError(session.outputErrno);
    HandBackTerminal(session.terminal, session.screen);
    CloseTerminal();
    // The terminal is the shell's again, the cursor at the start of a line:
    // each message held for standard error now stands on a line of its own.
    SendHeldMessages();
    return ExitStatus(ending);
}

int EndTableRun(const RunEnding& ending, int outputErrno) {
    if (ending.kind == EndingKind::Failure) WriteMessage(FailureReportText(ending));
    if (ending.kind == EndingKind::OutputLost) ReportWriteError(outputErrno);
    return ExitStatus(ending);
}

int EndTableRun(PrinterChannel& printer, const RunEnding& ending) {
    return EndTableRun(ClosePrinterFor(printer, ending));
}

}  // namespace vorn
