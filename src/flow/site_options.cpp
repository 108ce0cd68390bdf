/*
 * Builds the Site of a command-line run from its four text options. ReadSiteOptions checks that
 * the four are present, then the length of the name, and passes the numbers to ReadNumbers, which
 * relies on ParseInputLine. Degrees and minutes are combined after all the numbers have been read,
 * so a malformed value is reported before any sum can overflow.
 */
#include "flow/site_options.hpp"

#include <optional>
#include <vector>

#include "engine/site_angles.hpp"
#include "model/item_parser.hpp"

namespace vorn {
namespace {

// The longest answer the line editor takes.
constexpr std::size_t kLongestName = 255;

// Either the parsed values or an error; callers look at the error first, since the values are then
// empty.
struct Numbers {
    std::vector<float> values;
    std::optional<SiteOptionError> error;
};

Numbers ReadNumbers(std::string_view option, std::string_view value, std::size_t count,
                    std::string_view wanted) {
    const std::vector<InputItemKind> items(count, InputItemKind::Number);
    const ParsedLine parsed = ParseInputLine(value, items);
    Numbers numbers;
    if (!parsed.accepted) {
        std::string text =
            "invalid argument '" + std::string(value) + "' for '" + std::string(option) + "': ";
        // The parser's own message wins; the wanted form fills in when it refuses without one.
        text += parsed.message.empty() ? std::string(wanted) : parsed.message;
        numbers.error = SiteOptionError{std::move(text)};
        return numbers;
    }
    for (const InputValue& item : parsed.values) numbers.values.push_back(item.number);
    return numbers;
}

}  // namespace

std::variant<Site, SiteOptionError> ReadSiteOptions(const TableOptions& options) {
    if (!options.site || !options.latitude || !options.longitude || !options.variation) {
        return SiteOptionError{"the site needs --site, --latitude, --longitude and --variation"};
    }
    if (options.site->size() > kLongestName) {
        return SiteOptionError{"invalid argument for '--site': longer than 255 characters"};
    }
    constexpr std::string_view kTwo = "degrees and minutes wanted (D,M)";
    const Numbers latitude = ReadNumbers("--latitude", *options.latitude, 2, kTwo);
    // Tested before any indexing: the [0] and [1] below rely on an accepted line giving as many
    // values as were asked for.
    if (latitude.error) return *latitude.error;
    const Numbers longitude = ReadNumbers("--longitude", *options.longitude, 2, kTwo);
    if (longitude.error) return *longitude.error;
    const Numbers variation =
        ReadNumbers("--variation", *options.variation, 1, "one number wanted");
    if (variation.error) return *variation.error;

    Site site;
    site.city = *options.site;
    // In the dialogue's order: the longitude first.
    site.longitude = CombineDegreesMinutes(longitude.values[0], longitude.values[1],
                                           FailureSite::LongitudeOptionSum);
    // Combined second, so when both sums overflow it is the longitude's failure that ends the run.
    site.latitude = CombineDegreesMinutes(latitude.values[0], latitude.values[1],
                                          FailureSite::LatitudeOptionSum);
    site.magneticVariation = variation.values[0];
    return site;
}

}  // namespace vorn
