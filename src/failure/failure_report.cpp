/*
 * Builds the report by appending to one string, with a fixed module name and both halves of the
 * location in hexadecimal.
 */
#include "failure/failure_report.hpp"

#include <cstdint>

namespace vorn {
namespace {

// Four digits, top nibble first, leading zeros kept: 0x0022 gives 0022.
void HexDigits(std::string& out, std::uint16_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

}  // namespace

std::string FailureReportText(const RunEnding& ending) {
    std::string text(FailureMessage(ending.code));
    text += " in ";
    text += "module ";
    text += "VORN    ";
    text += " at address ";
    HexDigits(text, ending.where.segment);
    text += ":";
    HexDigits(text, ending.where.offset);
    return text;
}

}  // namespace vorn
