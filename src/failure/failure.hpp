#pragma once
// How a run ends. The first failure ends the run at once: FailRun throws
// RunEnding, which only the program's entry catches (it writes the report and
// runs the closing sequence). Nothing in between catches it, apart from
// AtStatement, which only names the failing statement and passes it on.

#include <cstdint>
#include <string_view>

namespace vorn {

// The file and line of a statement, taken at the call site by the default
// arguments. Used instead of std::source_location, which not every compiler
// that builds this code can compile with every standard library.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) {
        return SourceLocation(file, line);
    }
    constexpr const char* file_name() const { return file_; }
    constexpr std::uint_least32_t line() const { return line_; }

private:
    constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}
    const char* file_;
    std::uint_least32_t line_;
};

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

// Where a failure happened: a module number and the line of the failing
// statement. Derived from the source file's base name, so the same statement
// gives the same location in every build and run.
struct FailureLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

FailureLocation LocationOf(const SourceLocation& where);

// Failure and Break come from FailRun and BreakRun; Normal is the end of the
// main flow; OutputLost and TerminalLost end the run quietly when standard
// output can no longer be written or the terminal has gone away.
enum class EndingKind { Failure, Break, Normal, OutputLost, TerminalLost };

struct RunEnding {
    EndingKind kind = EndingKind::Failure;
    FailureCode code = FailureCode::Normal;
    FailureLocation where;
};

// Ends the run with a failure report. Pass the location of the failing
// statement; the default is the caller's line.
[[noreturn]] void FailRun(FailureCode code, SourceLocation where = SourceLocation::current());

// Runs body as the statement at `where`: a failure raised inside it, deep in
// the printer or the line input, is reported at that statement, so each
// printed line and each question has a location of its own.
template <class Body>
decltype(auto) AtStatement(SourceLocation where, Body&& body) {
    try {
        return body();
    } catch (RunEnding& ending) {
        if (ending.kind == EndingKind::Failure) ending.where = LocationOf(where);
        throw;
    }
}

// Ends the run through the break key. The line editor has already moved the
// cursor to the end of the typed text and discarded the waiting keys.
[[noreturn]] void BreakRun();

}  // namespace vorn
