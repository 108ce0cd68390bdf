#pragma once
// The character set of the user's locale, as the environment sets it.

#include <string>

#include "report/text_charset.hpp"

namespace vorn {

struct LocaleCharacters {
    std::string codeset;  // nl_langinfo(CODESET): "UTF-8", "ISO-8859-1", ...
    TextCharset charset;  // how text in it reads and is written
};

// The set LC_CTYPE (from LC_ALL, LC_CTYPE or LANG) names. Sets the program's
// LC_CTYPE from the environment on the way.
LocaleCharacters ReadLocaleCharacters();

}  // namespace vorn
