#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <vector>

#include "flow/site_options.hpp"
#include "model/utf8_keys.hpp"

namespace vorn {

namespace {

bool LocaleIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

Site SiteInConsoleCharacters(const Site& site) {
    InputDecoder decoder;
    decoder.utf8 = LocaleIsUtf8();
    if (!decoder.utf8) return site;
    std::vector<Key> keys;
    DecodeInput(decoder, site.city, keys);
    EndInput(decoder, keys);
    Site converted = site;
    converted.city.clear();
    for (const Key key : keys) {
        if (key >= 0 && key <= 255) converted.city.push_back(static_cast<char>(key));
    }
    return converted;
}

}  // namespace vorn
