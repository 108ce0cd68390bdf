/*
 * Turns one record's keys and text values into an ElementSet, with the checks that the CSV, JSON
 * and XML readers share. A first pass files a pointer to each known key's text by its place in
 * kOmmKeys. Small lambdas then build on one another: value finds and trims the text, number parses
 * it and element checks its range. The first fault met throws, so a set comes back complete or not
 * at all.
 */
#include "orbit/omm_record.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "orbit/calendar.hpp"
#include "text/number_text.hpp"

namespace vorn::orbit {

namespace {

[[noreturn]] void Fail(std::string_view where, std::string_view key, std::string_view what) {
    throw ElementsError(std::string(where) + ": " + std::string(key) + ": " + std::string(what));
}

}  // namespace

ElementSet ElementSetFromOmm(const OmmRecord& record, std::string_view where) {
    // The values of the keys, in one pass over the record (the first of a
    // key that comes twice).
    std::array<const std::string_view*, kOmmKeys.size()> values{};
    for (const auto& [key, text] : record) {
        const auto known = std::find(kOmmKeys.begin(), kOmmKeys.end(), key);
        if (known == kOmmKeys.end()) continue;
        // The slot's index is the key's place in kOmmKeys; the pointer stored leads into the
        // caller's record, which must stay unchanged during the call.
        auto& slot = values[static_cast<std::size_t>(known - kOmmKeys.begin())];
        if (slot == nullptr) slot = &text;
    }
    // The key must be one of kOmmKeys, as its position serves as an index without a test for the
    // end.
    const auto value = [&](std::string_view key) -> std::string_view {
        const auto known = std::find(kOmmKeys.begin(), kOmmKeys.end(), key);
        const std::string_view* text = values[static_cast<std::size_t>(known - kOmmKeys.begin())];
        if (text == nullptr) {
            throw ElementsError(std::string(where) + ": the element set lacks " + std::string(key));
        }
        return TrimBlanks(*text);
    };
    const auto number = [&](std::string_view key) {
        const std::string_view text = value(key);
        const auto parsed = ParseDecimal(text);
        if (!parsed) Fail(where, key, "not a number: \"" + std::string(text) + "\"");
        return *parsed;
    };
    const auto element = [&](std::string_view key, ElementField field) {
        const double parsed = number(key);
        const std::string_view range = RangeFault(field, parsed);
        if (!range.empty()) Fail(where, key, "out of range (" + std::string(range) + ")");
        return parsed;
    };

    ElementSet set;
    set.name = std::string(value("OBJECT_NAME"));
    const std::string_view catalogue = value("NORAD_CAT_ID");
    // Nine digits keep the value to 999999999, within 32 bits, so neither stoul nor the cast below
    // can overflow. Empty text needs its own test, as the search for a wrong character finds none
    // in it.
    if (catalogue.empty() || catalogue.size() > 9 ||
        catalogue.find_first_not_of("0123456789") != std::string_view::npos) {
        Fail(where, "NORAD_CAT_ID", "not a catalogue number: \"" + std::string(catalogue) + "\"");
    }
    set.catalogueNumber = static_cast<std::uint32_t>(std::stoul(std::string(catalogue)));
    const std::string_view epoch = value("EPOCH");
    const auto days = ParseIsoUtc(epoch);
    if (!days) Fail(where, "EPOCH", "not a date and time in UTC: \"" + std::string(epoch) + "\"");
    set.epochDays = *days;
    set.meanMotion = element("MEAN_MOTION", ElementField::MeanMotion);
    set.eccentricity = element("ECCENTRICITY", ElementField::Eccentricity);
    set.inclination = element("INCLINATION", ElementField::Inclination);
    set.ascendingNode = element("RA_OF_ASC_NODE", ElementField::AscendingNode);
    set.argumentOfPerigee = element("ARG_OF_PERICENTER", ElementField::ArgumentOfPerigee);
    set.meanAnomaly = element("MEAN_ANOMALY", ElementField::MeanAnomaly);
    // The drag and derivative terms are parsed without a range, so a negative value passes.
    set.bstar = number("BSTAR");
    set.meanMotionDot = number("MEAN_MOTION_DOT");
    set.meanMotionDdot = number("MEAN_MOTION_DDOT");
    return set;
}

}  // namespace vorn::orbit
