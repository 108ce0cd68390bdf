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
    return "Unprintable error";
}

FailureLocation LocationOf(const SourceLocation& where) {
    std::string_view file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    // FNV-1a over the base name, folded to 16 bits: a stable module number.
    std::uint32_t hash = 2166136261u;
    for (char c : file) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    FailureLocation location;
    location.segment = static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
    location.offset = static_cast<std::uint16_t>(where.line());
    return location;
}

void FailRun(FailureCode code, SourceLocation where) {
    throw RunEnding{EndingKind::Failure, code, LocationOf(where)};
}

void BreakRun() { throw RunEnding{EndingKind::Break, FailureCode::Normal, {}}; }

}  // namespace vorn
