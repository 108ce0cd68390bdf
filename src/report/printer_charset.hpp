#pragma once
// The character set of the printed report. A printer port expects code page
// 437 bytes, the console's own set; a file read in an editor, or a queue that
// converts text, wants UTF-8, which VORN_PRINTER_CHARSET=UTF-8 asks for.

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class PrinterCharset { Cp437, Utf8 };

inline constexpr const char* kPrinterCharsetVariable = "VORN_PRINTER_CHARSET";

// The set a value of VORN_PRINTER_CHARSET names: unset or empty is code page
// 437, "UTF-8" is UTF-8; any other value names none.
std::optional<PrinterCharset> ParsePrinterCharset(const char* value);

// The one-line message (with its line end) for a value that names no set.
std::string PrinterCharsetRefusal(std::string_view value);

// The bytes the printer gets for one character code of the report: the code
// itself, or in UTF-8 codes 128 to 255 as their characters.
std::string_view PrinterBytes(PrinterCharset charset, unsigned char code);

}  // namespace vorn
