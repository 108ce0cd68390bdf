/*
 * Maps a failure site to the location its report shows, using the enumerator's value as an index
 * into one constant table. Two checks run at compile time: the order check is what makes that
 * indexing valid, and the distinctness check lets a location stand for one site only. A new site
 * needs its entry at the matching position here.
 */
#include "failure/failure_sites.hpp"

#include <array>
#include <cstddef>

namespace vorn {
namespace {

// The site is kept beside its location only so that the order can be checked; the lookup never
// reads it.
struct Entry {
    FailureSite site;
    FailureLocation location;
};

// Each site keeps the location its reports show; a new site takes a location
// of its own.
constexpr std::array kSites{
    Entry{FailureSite::LocationQuestion, {0x01A0, 0x0022}},
    Entry{FailureSite::LatitudeQuestion, {0x01A0, 0x0028}},
    Entry{FailureSite::LongitudeQuestion, {0x01A0, 0x002B}},
    Entry{FailureSite::VariationQuestion, {0x01A0, 0x0037}},
    Entry{FailureSite::PrintoutQuestion, {0x12B3, 0x0031}},
    Entry{FailureSite::QuestionText, {0x01A0, 0x0017}},
    Entry{FailureSite::LongitudeSum, {0x01A0, 0x0031}},
    Entry{FailureSite::LatitudeSum, {0x01A0, 0x0034}},
    Entry{FailureSite::LongitudeOptionSum, {0xED94, 0x0039}},
    Entry{FailureSite::LatitudeOptionSum, {0xED94, 0x003A}},
    Entry{FailureSite::ScreenColours, {0x1829, 0x0073}},
    Entry{FailureSite::CentralAngleCosine, {0x2FAF, 0x0027}},
    Entry{FailureSite::CentralAngle, {0x2FAF, 0x002A}},
    Entry{FailureSite::NadirAngle, {0x2FAF, 0x002C}},
    Entry{FailureSite::NadirDegrees, {0x2FAF, 0x002E}},
    Entry{FailureSite::CentralDegrees, {0x2FAF, 0x002F}},
    Entry{FailureSite::Elevation, {0x2FAF, 0x0031}},
    Entry{FailureSite::AzimuthTerm, {0x2FAF, 0x0034}},
    Entry{FailureSite::AzimuthDegrees, {0x2FAF, 0x0036}},
    Entry{FailureSite::Azimuth, {0x2FAF, 0x0038}},
    Entry{FailureSite::TitleLine, {0x6627, 0x004D}},
    Entry{FailureSite::TitleRegion, {0x6627, 0x004E}},
    Entry{FailureSite::TitleGap, {0x6627, 0x004F}},
    Entry{FailureSite::TitleAuthor, {0x6627, 0x0050}},
    Entry{FailureSite::TitleEnd, {0x6627, 0x0051}},
    Entry{FailureSite::HeadingLine, {0x6627, 0x0033}},
    Entry{FailureSite::HeadingRegion, {0x6627, 0x0034}},
    Entry{FailureSite::HeadingAuthor, {0x6627, 0x0035}},
    Entry{FailureSite::HeadingGap, {0x6627, 0x0036}},
    Entry{FailureSite::CityTab, {0x6627, 0x0037}},
    Entry{FailureSite::CityLabel, {0x6627, 0x0038}},
    Entry{FailureSite::CityName, {0x6627, 0x0039}},
    Entry{FailureSite::CityEnd, {0x6627, 0x003A}},
    Entry{FailureSite::LatitudeLine, {0x6627, 0x003B}},
    Entry{FailureSite::LongitudeLine, {0x6627, 0x003C}},
    Entry{FailureSite::ColumnsLine, {0x6627, 0x003D}},
    Entry{FailureSite::RuleLine, {0x6627, 0x003E}},
    Entry{FailureSite::HeadingEnd, {0x6627, 0x003F}},
    Entry{FailureSite::ScreenRow, {0x6627, 0x0059}},
    Entry{FailureSite::PrinterRow, {0x6627, 0x0061}},
    Entry{FailureSite::FirstNote, {0x6627, 0x0065}},
    Entry{FailureSite::SecondNote, {0x6627, 0x0066}},
    Entry{FailureSite::ThirdNote, {0x6627, 0x0067}},
    Entry{FailureSite::FormFeed, {0x6627, 0x0068}},
    Entry{FailureSite::PrinterClose, {0xCCF4, 0x0014}},
};

// The table is in the enumeration's order, so a site is its own index.
constexpr bool InOrder() {
    // An entry swapped, repeated or missing in the middle puts some site off its index and stops
    // the build; one missing at the very end is left to the size comparison.
    for (std::size_t i = 0; i < kSites.size(); ++i) {
        if (static_cast<std::size_t>(kSites[i].site) != i) return false;
    }
    // PrinterClose has to stay the last enumerator, since its value plus one is taken as the
    // number of sites: 44 + 1 = 45 entries.
    return kSites.size() == static_cast<std::size_t>(FailureSite::PrinterClose) + 1;
}
static_assert(InOrder(), "one entry per site, in the order of FailureSite");

constexpr bool Distinct() {
    for (std::size_t i = 0; i < kSites.size(); ++i) {
        // AtStatement reads 0000:0000 as no site yet, so an enclosing statement would replace such
        // a location with its own.
        if (kSites[i].location == FailureLocation{}) return false;
        for (std::size_t j = 0; j < i; ++j) {
            // Segment and offset count together: AzimuthTerm and HeadingRegion share offset 0034
            // but differ in segment.
            if (kSites[i].location == kSites[j].location) return false;
        }
    }
    return true;
}
static_assert(Distinct(), "every site has a location of its own");

}  // namespace

// The index is not range-checked, so the argument has to be a named enumerator.
FailureLocation LocationOf(FailureSite site) {
    return kSites[static_cast<std::size_t>(site)].location;
}

}  // namespace vorn
