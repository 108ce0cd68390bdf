#pragma once
// What the environment says about this run, read once at the entry and
// passed down: no other part of the program reads an environment variable or
// the locale.

#include <optional>
#include <string>

#include "text/text_charset.hpp"

namespace vorn {

struct Settings {
    // VORN_PRINTER: where the report goes, in that variable's notation
    // (unset and empty alike: the first parallel port).
    std::string printer;
    // VORN_PRINTER_CHARSET as it stands; interpreted where the printer is.
    std::optional<std::string> printerCharset;
    // TERM, the terminal's type for terminfo (unset: none).
    std::optional<std::string> term;
    // NO_COLOR set and not empty: the screen without colours.
    bool noColour = false;
    // The locale's character set (LC_ALL, LC_CTYPE or LANG), as
    // nl_langinfo(CODESET) names it: "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968".
    std::string codeset;
    // That set, worked out once for every stream, the screen and the names
    // (LocaleTextCharset): UTF-8 when locale.utf8.
    TextCharset locale = Cp437Charset();
};

// Reads the variables, and the locale's character set, setting the program's
// LC_CTYPE from the environment on the way.
Settings ReadSettings();

}  // namespace vorn
