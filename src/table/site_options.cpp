/*
 * Checks the site's command line values, turns them into a Site, and converts names between the
 * locale's set, code page 437 and UTF-8. ReadSiteOptions tests the name first and then the three
 * angles, and returns at the first refusal, so no Site exists until all four values pass. The name
 * is stored unconverted; the conversions are separate calls, steered by the locale's flags, that
 * pass it through the same KeyReader as redirected input.
 */
#include "table/site_options.hpp"

#include <optional>
#include <vector>

#include "table/option_angle.hpp"
#include "model/key_reader.hpp"
#include "text/utf8.hpp"

namespace vorn {
namespace {

// The longest answer the line editor takes.
constexpr std::size_t kLongestName = 255;

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

std::optional<SiteOptionError> NameFault(std::string_view name, bool utf8) {
    const std::optional<NameProblem> problem = NameProblemOf(name, utf8);
    if (!problem) return std::nullopt;
    switch (*problem) {
        case NameProblem::NotUtf8:
            return SiteOptionError{InvalidArgument("--site", name, "not UTF-8 text")};
        case NameProblem::ControlCharacter:
            return SiteOptionError{InvalidArgument("--site", name, "a control character")};
        case NameProblem::TooLong: break;
    }
    // The 255 is spelled out in this text, so it has to change together with kLongestName.
    return SiteOptionError{"invalid argument for '--site': longer than 255 characters"};
}

}  // namespace

std::optional<NameProblem> NameProblemOf(std::string_view name, bool utf8) {
    std::size_t characters = 0;
    // Each turn counts one character, not one byte: 200 two-byte letters are 400 bytes and still
    // pass. An empty name skips the loop and is accepted.
    for (std::size_t at = 0; at < name.size(); ++characters) {
        char32_t code = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8 ? Utf8CharacterAt(name.substr(at), code) : 1;
        // Has to come before `at` moves on, since a length of 0 would keep the loop at the same
        // byte for ever.
        if (length == 0) return NameProblem::NotUtf8;
        // Code page 437 has printable characters at 0x80 to 0x9F (0x82 is é), so the C1 range is
        // refused for UTF-8 alone.
        if (utf8 ? IsControl(code) : code < 0x20 || code == 0x7F) {
            return NameProblem::ControlCharacter;
        }
        at += length;
    }
    if (characters > kLongestName) return NameProblem::TooLong;
    return std::nullopt;
}

std::variant<float, SiteOptionError> ReadAngleOption(std::string_view option,
                                                     std::string_view value,
                                                     const AngleRules& rules) {
    auto angle = ReadOptionAngle(value, rules);
    if (const auto* why = std::get_if<std::string>(&angle)) {
        return SiteOptionError{InvalidArgument(option, value, *why)};
    }
    return std::get<float>(angle);
}

std::variant<Site, SiteOptionError> ReadSiteOptions(const TableOptions& options, bool utf8) {
    // The dereferences below rely on this test.
    if (!options.site || !options.latitude || !options.longitude || !options.variation) {
        return SiteOptionError{"the site needs --site, --latitude, --longitude and --variation"};
    }
    if (auto fault = NameFault(*options.site, utf8)) return *fault;
    const auto latitude = ReadAngleOption("--latitude", *options.latitude, kLatitudeRules);
    if (const auto* error = std::get_if<SiteOptionError>(&latitude)) return *error;
    const auto longitude = ReadAngleOption("--longitude", *options.longitude, kLongitudeRules);
    if (const auto* error = std::get_if<SiteOptionError>(&longitude)) return *error;
    const auto variation = ReadAngleOption("--variation", *options.variation, kVariationRules);
    if (const auto* error = std::get_if<SiteOptionError>(&variation)) return *error;

    Site site;
    site.city = *options.site;
    site.latitude = std::get<float>(latitude);
    site.longitude = std::get<float>(longitude);
    // Keeps the dialogue's sign; the CSV and JSON tables negate it for their declination.
    site.magneticVariation = std::get<float>(variation);
    return site;
}

Site SiteInConsoleCharacters(const Site& site, const TextCharset& locale) {
    Site converted = site;
    converted.city = NameInConsoleCharacters(site.city, locale);
    return converted;
}

std::string NameInConsoleCharacters(const std::string& name, const TextCharset& locale) {
    if (locale.bytesAsCodes) return name;
    // Read as the same name typed on redirected standard input would be.
    KeyReader reader = MakeKeyReader(KeySource::Stream, locale);
    // The whole name is fed and the input ended before the first key is taken.
    ReadKeys(reader, name, 0);
    EndKeys(reader);
    std::string converted;
    while (const std::optional<Key> key = NextKey(reader)) {
        // A key outside 0 to 255 has no place in a one-byte set and is left out; 130 becomes the
        // byte 0x82.
        if (*key >= 0 && *key <= 255) converted.push_back(static_cast<char>(*key));
    }
    return converted;
}

std::string NameInUtf8(const std::string& name, const TextCharset& locale) {
    if (locale.utf8) return name;
    return CharsetText(Utf8Charset(), NameInConsoleCharacters(name, locale));
}

}  // namespace vorn
