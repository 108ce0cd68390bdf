/*
 * Reads the printer character set setting, words the refusal of an unknown value, and picks the
 * bytes that stand for one character code.
 */
#include "report/printer_charset.hpp"

#include <cstring>

#include "report/cp437.hpp"

namespace vorn {

std::optional<PrinterCharset> ParsePrinterCharset(const char* value) {
    if (value == nullptr || *value == '\0') return PrinterCharset::Cp437;
    // The match is exact, so "utf-8" or "UTF8" gives no set.
    if (std::strcmp(value, "UTF-8") == 0) return PrinterCharset::Utf8;
    return std::nullopt;
}

std::string PrinterCharsetRefusal(std::string_view value) {
    std::string message = "vorn: ";
    message += kPrinterCharsetVariable;
    message += "='";
    message += value;
    message +=
        "' is not a character set vorn can print in; set it to UTF-8, or leave it unset "
        "for code page 437\n";
    return message;
}

std::string_view PrinterBytes(PrinterCharset charset, unsigned char code) {
    // The choice is made per code, so no state carries over between characters.
    if (charset == PrinterCharset::Utf8) return Cp437StreamUtf8(code);
    return Cp437Byte(code);
}

}  // namespace vorn
