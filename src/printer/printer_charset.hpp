#pragma once
// The character set of the printed report. A printer port expects code page
// 437 bytes, the console's own set; a spooler reads text in UTF-8.
// VORN_PRINTER_CHARSET, when set, chooses for every destination.

#include <optional>
#include <string>
#include <string_view>

#include "text/text_charset.hpp"

namespace vorn {

inline constexpr const char* kPrinterCharsetVariable = "VORN_PRINTER_CHARSET";

// What the choice is made from, when the report is printed.
struct PrinterCharsetChoice {
    std::string named;                    // VORN_PRINTER_CHARSET; empty when unset or empty
    TextCharset locale = Cp437Charset();  // the locale's set (Settings::locale)
};

// The set named, or, when none is, UTF-8 for a print command (in the C
// locale its bytes as they are) and code page 437 for a device or a file.
// Nothing when the name is no set vorn can print in (see FindTextCharset).
std::optional<TextCharset> ChoosePrinterCharset(const PrinterCharsetChoice& choice, bool command);

// The one-line message (with its line end) for a name that is refused.
std::string PrinterCharsetRefusal(std::string_view value);

}  // namespace vorn
