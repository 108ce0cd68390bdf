#include "flow/sun_figures.hpp"

#include <chrono>
#include <cmath>

#include "sun/sun_outages.hpp"
#include "sun/sun_path.hpp"

namespace vorn {
namespace {

UtcSeconds UtcMidnight(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / month / day};
    return static_cast<UtcSeconds>(duration_cast<seconds>(date.time_since_epoch()).count());
}

EarthVector Minus(const EarthVector& a, const EarthVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

void AddSunFigures(std::span<TableRow> rows, const Site& site, const SignalRequest& signal) {
    if (!signal.AsksForSun()) return;
    // The table's longitudes are west positive, the sun room's east positive.
    const GeodeticSite place{site.latitude, -site.longitude, 0.0};
    const CalendarDate day = signal.day;
    const UtcSeconds yearStart = UtcMidnight(day.year, 1, 1);
    const UtcSeconds yearEnd = UtcMidnight(day.year + 1, 1, 1);
    const UtcSeconds dayStart = LocalMidnight(place, UtcMidnight(day.year, day.month, day.day));
    const double halfBeamwidth = signal.Beamwidth().value_or(0.0) / 2.0;
    SunPath sun;
    for (TableRow& row : rows) {
        const EarthVector satellite = GeostationaryPosition(-row.entry.orbitLongitude);
        if (signal.sunOutages) {
            for (const SunOutage& outage :
                 SunOutages(sun, place, satellite, halfBeamwidth, yearStart, yearEnd)) {
                row.signal.sunOutages.push_back(
                    {outage.start, outage.peak, outage.end, outage.angle});
            }
        }
        if (signal.sunCompass) {
            const auto bearing = BearingAt(place, Minus(satellite, SitePosition(place)));
            if (const auto moment =
                    SunAtTrueAzimuth(sun, place, bearing.azimuth, dayStart, dayStart + 86'400.0)) {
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
            if (!longest || outage.end - outage.start > longest->end - longest->start) {
                longest = &outage;
            }
        }
    }
    if (!longest) return {};
    const GeodeticSite place{site.latitude, -site.longitude, 0.0};
    // The local day: from local mean midnight, as the sun compass's.
    const double shift = LocalMidnight(place, 0.0);
    const double dayStart = std::floor((longest->peak - shift) / 86'400.0) * 86'400.0 + shift;
    const EarthVector here = SitePosition(place);
    SunPath sun;
    std::vector<ChartSunPoint> path;
    for (double t = dayStart; t <= dayStart + 86'400.0; t += 300.0) {
        const auto bearing = BearingAt(place, Minus(sun.PositionAt(t), here));
        path.push_back({bearing.azimuth, bearing.elevation});
    }
    return path;
}

}  // namespace vorn
