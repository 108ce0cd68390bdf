#pragma once
// The character set of the user's locale, as the environment sets it.

namespace vorn {

// Whether LC_CTYPE (from LC_ALL, LC_CTYPE or LANG) names UTF-8. Sets the
// program's LC_CTYPE from the environment on the way.
bool LocaleIsUtf8();

}  // namespace vorn
