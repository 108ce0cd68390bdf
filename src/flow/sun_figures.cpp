/*
 * Adds sun outages and sun compass times to finished table rows, and traces the sun's path for the
 * chart. AddSunFigures gives each row a position over time, from OrbitPath for element sets or a
 * constant one for fixed slots, and searches the sun's motion against it. SunPathOfLongestOutage
 * reads the outages stored in the rows, so it must run after AddSunFigures.
 */
#include "flow/sun_figures.hpp"

#include <cmath>
#include <memory>

#include "orbit/calendar.hpp"
#include "orbit/earth_frame.hpp"
#include "orbit/sgp4.hpp"
#include "sun/sun_outages.hpp"
#include "sun/sun_path.hpp"

namespace vorn {
namespace {

UtcSeconds UtcMidnight(int year, int month, int day) {
    return 86'400.0 * static_cast<double>(orbit::DaysFromCivil(year, month, day));
}

// The satellite of an element set through time, Earth-fixed; where its
// propagation fails, it stays where it last was.
SatellitePath OrbitPath(const orbit::ElementSet& set) {
    // Held by shared_ptr so that copies of the returned function use one propagator and one last
    // position.
    auto propagator = std::make_shared<orbit::Sgp4>(set);
    auto last = std::make_shared<EarthVector>();
    return [propagator, last, epoch = set.epochDays](UtcSeconds time) {
        const double days = orbit::DaysFromUnixSeconds(time);
        // The propagator is given minutes from the set's epoch: half a day later is 0.5 * 1440 =
        // 720.
        const orbit::StateVector state = propagator->At((days - epoch) * 1440.0);
        if (state.error == orbit::Sgp4Error::None) {
            const orbit::Vector3 fixed = orbit::EarthFixed(
                state.position, orbit::GreenwichSiderealTime(days + orbit::kJulianDayOfDay0));
            *last = EarthVector{fixed[0], fixed[1], fixed[2]};
        }
        return *last;
    };
}

}  // namespace

// Rows with an orbit must come first, in the order of `moving`: row i belongs to moving[i] while i
// is below its size, and the later rows are fixed slots.
void AddSunFigures(std::span<TableRow> rows, const Site& site, const SignalRequest& signal,
                   std::span<const orbit::ElementSet> moving) {
    if (!signal.AsksForSun()) return;
    // The table's longitudes are west positive, the sun room's east positive.
    const GeodeticSite place{site.latitude, -site.longitude, 0.0};
    const CalendarDate day = signal.day;
    const UtcSeconds yearStart = UtcMidnight(day.year, 1, 1);
    const UtcSeconds yearEnd = UtcMidnight(day.year + 1, 1, 1);
    const UtcSeconds dayStart = LocalMidnight(place, UtcMidnight(day.year, day.month, day.day));
    const double halfBeamwidth = signal.Beamwidth().value_or(0.0) / 2.0;
    SunPath sun;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TableRow& row = rows[i];
        const EarthVector satellite = GeostationaryPosition(-row.entry.orbitLongitude);
        const SatellitePath path =
            i < moving.size() ? OrbitPath(moving[i])
                              : SatellitePath([satellite](UtcSeconds) { return satellite; });
        // A satellite below the horizon sends the site nothing the sun could drown.
        if (signal.sunOutages && row.angles.elevation > 0.0f) {
            for (const SunOutage& outage :
                 SunOutages(sun, place, path, halfBeamwidth, yearStart, yearEnd)) {
                row.signal.sunOutages.push_back(
                    {outage.start, outage.peak, outage.end, outage.angle});
            }
        }
        if (signal.sunCompass) {
            // An orbiting satellite's azimuth comes from its row; a fixed one's is worked out from
            // the position over its slot.
            const double azimuth = i < moving.size()
                                       ? row.trueAzimuth
                                       : BearingAt(place, satellite - SitePosition(place)).azimuth;
            // When the search finds no moment in the day, the row's sunCompass is left as it was.
            if (const auto moment =
                    SunAtTrueAzimuth(sun, place, azimuth, dayStart, dayStart + 86'400.0)) {
                row.signal.sunCompass = SunCompassTime{moment->time, moment->sunElevation};
            }
        }
    }
}

std::vector<ChartSunPoint> SunPathOfLongestOutage(std::span<const TableRow> rows,
                                                  const Site& site) {
    const OutageTimes* longest = nullptr;
    for (const TableRow& row : rows) {
        for (const OutageTimes& outage : row.signal.sunOutages) {
            // Strictly longer, so on a tie the earlier row, and within it the earlier outage, is
            // kept.
            if (!longest || outage.end - outage.start > longest->end - longest->start) {
                longest = &outage;
            }
        }
    }
    if (!longest) return {};
    const GeodeticSite place{site.latitude, -site.longitude, 0.0};
    // The local day: from local mean midnight, as the sun compass's.
    const double shift = LocalMidnight(place, 0.0);
    // floor rather than truncation keeps a peak before the shifted midnight in its own day: with a
    // shift of 21600, a peak at 100000 gives 21600, and one at 20000 gives -64800.
    const double dayStart = std::floor((longest->peak - shift) / 86'400.0) * 86'400.0 + shift;
    const EarthVector here = SitePosition(place);
    SunPath sun;
    std::vector<ChartSunPoint> path;
    // Both midnights are included: 288 steps of 300 s, hence 289 points.
    for (double t = dayStart; t <= dayStart + 86'400.0; t += 300.0) {
        const auto bearing = BearingAt(place, sun.PositionAt(t) - here);
        path.push_back({bearing.azimuth, bearing.elevation});
    }
    return path;
}

}  // namespace vorn
