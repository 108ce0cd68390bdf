/*
 * Converts a site's name for the console by decoding it as UTF-8 input into keys and keeping those
 * from 0 to 255 as single bytes; without utf8 the name comes back unchanged.
 */
#include <vector>

#include "flow/site_options.hpp"
#include "model/utf8_keys.hpp"

namespace vorn {

Site SiteInConsoleCharacters(const Site& site, bool utf8) {
    Site converted = site;
    converted.city = NameInConsoleCharacters(site.city, utf8);
    return converted;
}

std::string NameInConsoleCharacters(const std::string& name, bool utf8) {
    InputDecoder decoder;
    decoder.utf8 = utf8;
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
