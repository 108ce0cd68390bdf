/*
 * Builds the slots from the typed values, or copies the built-in catalogue when there are none.
 * Each value is cut in two, its name is checked before its longitude, and the first fault ends the
 * reading with a refusal that quotes the whole value. The slots keep the order in which they were
 * typed, repeated names included.
 */
#include "table/satellite_options.hpp"

#include <optional>
#include <string_view>

#include "table/option_angle.hpp"

namespace vorn {
namespace {

// A slot's longitude: degrees west, a sign or W/E, no minutes.
constexpr AngleRules kSlotRules{'W', 'E', 360.0f, std::nullopt};

}  // namespace

std::variant<std::vector<CatalogueEntry>, SiteOptionError> ReadSatelliteOptions(
    const std::vector<std::string>& values, bool utf8) {
    std::vector<CatalogueEntry> slots;
    if (values.empty()) {
        const auto catalogue = Catalogue();
        slots.assign(catalogue.begin(), catalogue.end());
        return slots;
    }
    for (const std::string& value : values) {
        const auto wrong = [&value](std::string_view why) {
            return SiteOptionError{InvalidArgument("--satellite", value, why)};
        };
        // The last "=" divides the value, so a name may hold one itself: "A=B=19.2E" is the name
        // "A=B" at 19.2 east, stored as -19.2.
        const std::size_t equals = value.rfind('=');
        if (equals == std::string::npos) {
            return wrong("NAME=LONGITUDE wanted (\"Galaxy 19=97W\")");
        }
        const std::string_view name = std::string_view(value).substr(0, equals);
        if (name.empty()) return wrong("a name before '=' wanted");
        if (const auto problem = NameProblemOf(name, utf8)) {
            switch (*problem) {
                case NameProblem::NotUtf8: return wrong("a name that is not UTF-8 text");
                case NameProblem::ControlCharacter: return wrong("a control character in the name");
                case NameProblem::TooLong: return wrong("a name longer than 255 characters");
            }
        }
        // With nothing after the "=" this passes an empty text, which ReadOptionAngle refuses.
        auto longitude = ReadOptionAngle(std::string_view(value).substr(equals + 1), kSlotRules);
        if (const auto* why = std::get_if<std::string>(&longitude)) return wrong(*why);
        slots.push_back(CatalogueEntry{std::get<float>(longitude), std::string(name)});
    }
    return slots;
}

}  // namespace vorn
