#pragma once
// How a run ends. The first failure ends the run at once: FailRun throws
// RunEnding, which only the top of each kind of run catches: the dialogue's
// (RunDialogue, whose EndRun writes the report and runs the closing
// sequence) and the table's (RunTable and its printing, which write the
// report as one line on standard error). Nothing in between catches it,
// apart from AtStatement, which only names the failing statement and passes
// it on.
// Where a failure is reported is a named site (failure_sites.hpp), never a
// file or a line.

#include <cstdint>
#include <string_view>

#include "failure/failure_sites.hpp"

namespace vorn {

enum class FailureCode : std::uint16_t {
    Normal = 0,
    IllegalFunctionCall = 5,
    Overflow = 6,
    DivisionByZero = 11,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    DeviceIoError = 57,
    InputPastEnd = 62,
    DeviceUnavailable = 68,
};

// The message shown for a failure code; empty for Normal.
std::string_view FailureMessage(FailureCode code);

// Failure and Break come from FailRun and BreakRun; Normal is the end of the
// main flow; OutputLost and TerminalLost end the run quietly when standard
// output can no longer be written or the terminal has gone away.
enum class EndingKind { Failure, Break, Normal, OutputLost, TerminalLost };

struct RunEnding {
    EndingKind kind = EndingKind::Failure;
    FailureCode code = FailureCode::Normal;
    FailureLocation where;
};

// Ends the run with a failure report at a named site.
[[noreturn]] void FailRun(FailureCode code, FailureSite site);

// Ends the run with a failure of an operation (checked arithmetic, a printer
// write, the input) that has no site of its own: the statement it runs in
// names it (AtStatement).
[[noreturn]] void FailRun(FailureCode code);

// Runs body as the statement at `site`: a failure raised inside it, deep in
// the printer or the line input, that has no site yet is reported at this
// one, so each printed line and each question has a location of its own.
template <class Body>
decltype(auto) AtStatement(FailureSite site, Body&& body) {
    try {
        return body();
    } catch (RunEnding& ending) {
        if (ending.kind == EndingKind::Failure && ending.where == FailureLocation{}) {
            ending.where = LocationOf(site);
        }
        throw;
    }
}

// Ends the run through the break key. The line editor has already moved the
// cursor to the end of the typed text and discarded the waiting keys.
[[noreturn]] void BreakRun();

}  // namespace vorn
