#include "printer/printer_charset.hpp"

namespace vorn {

std::optional<TextCharset> ChoosePrinterCharset(const PrinterCharsetChoice& choice, bool command) {
    if (!choice.named.empty()) return FindTextCharset(choice.named);
    if (!command) return Cp437Charset();
    // A spooler's text filters read UTF-8 whatever the user's locale: a
    // Latin-1 byte comes out as a box. The C locale's bytes go as they are.
    if (choice.locale.bytesAsCodes) return choice.locale;
    return Utf8Charset();
}

std::string PrinterCharsetRefusal(std::string_view value) {
    std::string message = "vorn: ";
    message += kPrinterCharsetVariable;
    message += "='";
    message += value;
    message +=
        "' is not a character set vorn can print in; name one that keeps ASCII as it is "
        "(UTF-8, ISO-8859-1, CP437, ...), or leave it unset\n";
    return message;
}

}  // namespace vorn
