/*
 * Turns orbital element sets into table rows for one site and one moment. The moment is settled
 * first, then the sets are read, filtered to geosynchronous ones and narrowed to the picks, and
 * each one left is propagated to give its angles, its track over a day and its skew. Rows and sets
 * are filled in step, so an index means the same object in both. The first failure returns at
 * once, without the rows made so far.
 */
#include "flow/element_satellites.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/lnb_skew.hpp"
#include "orbit/calendar.hpp"
#include "orbit/earth_frame.hpp"
#include "orbit/element_file.hpp"
#include "orbit/geosynchronous.hpp"
#include "orbit/sgp4.hpp"
#include "orbit/track.hpp"
#include "text/ascii_case.hpp"

namespace vorn {
namespace {

using orbit::ElementSet;

// The moment of --time: minutes required, seconds optional, in UTC ("Z").
std::optional<double> ReadTime(const std::string& text) {
    // YYYY-MM-DDTHH:MMZ has 17 characters, and :SS makes it 20; other lengths are refused before
    // the parser sees them.
    if (text.size() != 17 && text.size() != 20) return std::nullopt;
    if (text.back() != 'Z') return std::nullopt;
    return orbit::ParseIsoUtc(text);
}

// A pick of digits alone is compared as a number, never as a name, so 00005 picks catalogue number
// 5. Over nine digits it matches nothing, which also keeps std::stoul within its range.
bool Picked(const ElementSet& set, const std::string& pick) {
    if (!pick.empty() && pick.find_first_not_of("0123456789") == std::string::npos) {
        return pick.size() <= 9 && set.catalogueNumber == std::stoul(pick);
    }
    return SameLettersIgnoringCase(set.name, pick);
}

std::string Named(const ElementSet& set) {
    return (set.name.empty() ? std::string("the object") : set.name) + " (catalogue number " +
           std::to_string(set.catalogueNumber) + ")";
}

}  // namespace

std::variant<ElementSatellites, ElementsFailure> ReadElementSatellites(
    const TableOptions& options, const std::vector<std::string>& picks, const Site& site,
    double nowUnixSeconds) {
    // The caller's clock counts only when no time is given in the options.
    double time = orbit::DaysFromUnixSeconds(nowUnixSeconds);
    if (options.time) {
        const auto given = ReadTime(*options.time);
        if (!given) {
            return ElementsFailure{
                InvalidArgument("--time", *options.time, "a time in UTC as YYYY-MM-DDTHH:MM[:SS]Z"),
                2};
        }
        time = *given;
    }

    std::vector<ElementSet> sets;
    std::size_t leftOut = 0;
    try {
        for (const std::string& file : options.elements) {
            std::vector<ElementSet> read;
            if (file == "-") {
                read = orbit::ReadElementFile(std::cin, "standard input");
            } else {
                std::ifstream in(file, std::ios::binary);
                if (!in) {
                    return ElementsFailure{"cannot read the element file " + QuotedArgument(file) +
                                           ": " + std::strerror(errno)};
                }
                read = orbit::ReadElementFile(in, file);
            }
            // Split file by file, with the count of left-out sets running over all the files for a
            // single note.
            orbit::GeosynchronousSets split = orbit::KeepGeosynchronous(std::move(read));
            leftOut += split.leftOut;
            for (ElementSet& set : split.kept) sets.push_back(std::move(set));
        }
    } catch (const orbit::ElementsError& error) {
        return ElementsFailure{error.what()};
    }

    if (!picks.empty()) {
        std::vector<ElementSet> chosen;
        for (const std::string& pick : picks) {
            const auto before = chosen.size();
            // Rows follow the order of the picks, and within a pick the order of reading. One pick
            // may take several sets, and a set that two picks match is listed twice, which is why
            // it is copied and not moved.
            for (const ElementSet& set : sets) {
                if (Picked(set, pick)) chosen.push_back(set);
            }
            // Each pick has to add at least one set of its own; a match by an earlier pick does
            // not count for it.
            if (chosen.size() == before) {
                return ElementsFailure{
                    InvalidArgument("--satellite", pick,
                                    "no geosynchronous object of that name or catalogue "
                                    "number in the element files"),
                    2};
            }
        }
        sets = std::move(chosen);
    }

    ElementSatellites result;
    if (leftOut > 0) {
        result.notes.push_back("vorn: " + std::to_string(leftOut) +
                               (leftOut == 1 ? " element set" : " element sets") +
                               " of other orbits than geosynchronous left out");
    }
    // The site counts longitude west and the orbit code east: 79.5 west becomes -79.5. The site's
    // position and the sidereal time are the same for every set, so they are worked out once.
    const double east = -site.longitude;
    const orbit::Vector3 where = orbit::SiteOnEllipsoid(site.latitude, east, 0);
    const double sidereal = orbit::GreenwichSiderealTime(time + orbit::kJulianDayOfDay0);
    for (const ElementSet& set : sets) {
        orbit::Sgp4 propagator(set);
        // Days from the set's epoch into minutes: half a day after it is 720, and a moment before
        // it is negative.
        const orbit::StateVector state = propagator.At((time - set.epochDays) * 1440.0);
        if (state.error != orbit::Sgp4Error::None) {
            return ElementsFailure{Named(set) + ": the propagation to " +
                                   orbit::FormatIsoUtc(time) +
                                   " fails: " + std::string(orbit::Sgp4ErrorText(state.error))};
        }
        const orbit::LookFromSite look =
            orbit::LookAt(orbit::EarthFixed(state.position, sidereal), site.latitude, east, where);
        // Without picks an object on or below the horizon is dropped, here already, so that it
        // adds no age warning and no failure of its day track; a picked object stays whatever its
        // elevation.
        if (picks.empty() && look.elevation <= 0) continue;
        const double age = time - set.epochDays;
        // Exactly 30 days gives no warning. The days are cut to whole ones in the text, so an age
        // of 30.5 reads as 30 days old.
        if (age > 30 || age < 0) {
            result.notes.push_back("vorn: warning: the element set of " + Named(set) + " is " +
                                   (age < 0 ? "from after " + orbit::FormatIsoUtc(time)
                                            : std::to_string(static_cast<long long>(age)) +
                                                  " days old at " + orbit::FormatIsoUtc(time)));
        }
        const orbit::DayTrack track =
            orbit::TrackOverDay(propagator, set.epochDays, time, site.latitude, east, where);
        if (track.error != orbit::Sgp4Error::None) {
            return ElementsFailure{Named(set) + ": the propagation over the day from " +
                                   orbit::FormatIsoUtc(time) +
                                   " fails: " + std::string(orbit::Sgp4ErrorText(track.error))};
        }
        TableRow row;
        row.track =
            RowTrack{static_cast<float>(track.elevationMin), static_cast<float>(track.elevationMax),
                     static_cast<float>(track.azimuthMin),   static_cast<float>(track.azimuthMax),
                     static_cast<float>(track.excursion),    {}};
        // The path's pairs hold the azimuth first, LookAngles the elevation first.
        for (const auto& [azimuth, elevation] : track.path) {
            row.track->path.push_back(
                LookAngles{static_cast<float>(elevation), static_cast<float>(azimuth)});
        }
        row.entry.name = set.name;
        // Back to degrees west, the sense that LnbSkew and the sort below work in.
        row.entry.orbitLongitude = static_cast<float>(-look.subLongitude);
        row.angles.elevation = static_cast<float>(look.elevation);
        // The sum is not reduced: 355 with a variation of 6.5 gives 361.5. The bearing without the
        // variation is kept in trueAzimuth.
        row.angles.azimuth = static_cast<float>(look.azimuth) + site.magneticVariation;
        row.trueAzimuth = static_cast<float>(look.azimuth);
        row.skew = LnbSkew(site, row.entry.orbitLongitude);
        result.rows.push_back(std::move(row));
        result.sets.push_back(set);
    }
    if (picks.empty()) {
        // Sorting indices instead of rows lets one order be applied to both rows and sets, so they
        // stay paired. Longitudes west ascend, so 10 east (-10) comes before 75 west, and equal
        // ones keep the order of reading.
        std::vector<std::size_t> order(result.rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&result](std::size_t a, std::size_t b) {
            return result.rows[a].entry.orbitLongitude < result.rows[b].entry.orbitLongitude;
        });
        // The notes are carried over unsorted, in the order they were raised.
        ElementSatellites sorted{{}, {}, std::move(result.notes)};
        for (const std::size_t i : order) {
            sorted.rows.push_back(std::move(result.rows[i]));
            sorted.sets.push_back(std::move(result.sets[i]));
        }
        return sorted;
    }
    return result;
}

}  // namespace vorn
