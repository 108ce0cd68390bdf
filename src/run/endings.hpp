#pragma once
// How a run ends: the closing sequence, the failure report, the exit status,
// and the messages held for standard error, written after the hand-back; for
// a run from the command line, the same printer close, report and status
// without a screen.

#include "failure/failure.hpp"
#include "run/session.hpp"

namespace vorn {

// Ends the run normally; gives the exit status.
int EndRun(Session& session);

// Ends the run: the closing sequence shared by every ending, the terminal
// gone included: the printer closed (nothing more is sent to it), the failure
// report or "*Break*", the closing prompt when both streams are the terminal,
// the screen and the terminal handed back, the terminal closed, then the
// messages held for standard error. Gives the exit status.
int EndRun(Session& session, const RunEnding& ending);

// Ends a run from the command line (the table), which has no screen: the
// failure report, or for OutputLost the write error (`outputErrno`), on
// standard error. Gives the exit status as EndRun does.
int EndTableRun(const RunEnding& ending, int outputErrno = 0);

// The same for a table run that printed: the printer started by
// StartTablePrinter closed first, as EndRun closes it (a print command that
// failed or hung fails a run that was fine).
int EndTableRun(PrinterChannel& printer, const RunEnding& ending);

}  // namespace vorn
