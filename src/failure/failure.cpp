/*
 * Gives failure codes their report text and ends a run by throwing RunEnding. The FailRun that
 * takes a site fills in the location at once; the other leaves it at 0000:0000, which an enclosing
 * AtStatement takes as the sign to put in its own.
 */
#include "failure/failure.hpp"

namespace vorn {

std::string_view FailureMessage(FailureCode code) {
    switch (code) {
        case FailureCode::Normal: return "";
        case FailureCode::IllegalFunctionCall: return "Illegal function call";
        case FailureCode::Overflow: return "Overflow";
        case FailureCode::DivisionByZero: return "Division by zero";
        case FailureCode::DeviceTimeout: return "Device timeout";
        case FailureCode::DeviceFault: return "Device fault";
        case FailureCode::OutOfPaper: return "Out of paper";
        case FailureCode::DeviceIoError: return "Device I/O error";
        case FailureCode::InputPastEnd: return "Input past end of file";
        case FailureCode::DeviceUnavailable: return "Device unavailable";
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return "Unprintable error";
}

void FailRun(FailureCode code, FailureSite site) {
    throw RunEnding{EndingKind::Failure, code, LocationOf(site)};
}

void FailRun(FailureCode code) { throw RunEnding{EndingKind::Failure, code, {}}; }

void BreakRun() { throw RunEnding{EndingKind::Break, FailureCode::Normal, {}}; }

}  // namespace vorn
