#include <vector>

#include "flow/site_options.hpp"
#include "model/utf8_keys.hpp"

namespace vorn {

Site SiteInConsoleCharacters(const Site& site, bool utf8) {
    InputDecoder decoder;
    decoder.utf8 = utf8;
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
