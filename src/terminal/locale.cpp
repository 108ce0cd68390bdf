/*
 * Applies the environment's LC_CTYPE before asking for the codeset, since nl_langinfo answers for
 * the program's current locale.
 */
#include "terminal/locale.hpp"

#include <langinfo.h>

#include <clocale>

namespace vorn {

LocaleCharacters ReadLocaleCharacters() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    LocaleCharacters locale;
    locale.codeset = codeset != nullptr ? codeset : "";
    locale.charset = LocaleTextCharset(locale.codeset);
    return locale;
}

}  // namespace vorn
