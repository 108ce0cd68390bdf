#pragma once
// How a run ends: the closing sequence, the failure report, the exit status,
// and the messages held for standard error, written after the hand-back.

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

}  // namespace vorn
