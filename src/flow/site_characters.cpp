#include <vector>

#include "flow/site_options.hpp"
#include "model/utf8_keys.hpp"
#include "terminal/locale.hpp"

namespace vorn {

Site SiteInConsoleCharacters(const Site& site) {
    Site converted = site;
    converted.city = NameInConsoleCharacters(site.city);
    return converted;
}

std::string NameInConsoleCharacters(const std::string& name) {
    InputDecoder decoder;
    decoder.utf8 = LocaleIsUtf8();
    if (!decoder.utf8) return name;
    std::vector<Key> keys;
    DecodeInput(decoder, name, keys);
    EndInput(decoder, keys);
    std::string converted;
    for (const Key key : keys) {
        if (key >= 0 && key <= 255) converted.push_back(static_cast<char>(key));
    }
    return converted;
}

}  // namespace vorn
