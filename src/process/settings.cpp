/*
 * Gathers the environment variables and the locale's character set into one Settings value.
 */
#include "process/settings.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>

namespace vorn {
namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change of the environment may overwrite getenv's buffer; a variable
    // set to nothing stays distinct from an unset one.
    return std::string(value);
}

}  // namespace

Settings ReadSettings() {
    Settings settings;
    settings.printer = Variable("VORN_PRINTER").value_or("");
    settings.printerCharset = Variable("VORN_PRINTER_CHARSET");
    settings.term = Variable("TERM");
    const std::optional<std::string> noColour = Variable("NO_COLOR");
    settings.noColour = noColour && !noColour->empty();
    // Must come before nl_langinfo, which otherwise describes the "C" locale every program starts
    // in.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    settings.codeset = codeset != nullptr ? codeset : "";
    settings.locale = LocaleTextCharset(settings.codeset);
    return settings;
}

}  // namespace vorn
