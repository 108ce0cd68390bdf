#include "sun/sun_outages.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace vorn {
namespace {

constexpr double kStep = 60.0;       // the azimuth scan's step: the sun moves a quarter degree
constexpr double kCoarse = 1'200.0;  // the outage search's samples, 20 minutes apart
constexpr double kReach = 3'600.0;   // an outage's ends lie within an hour of its peak
constexpr double kDay = 86'400.0;
constexpr double kRadian = std::numbers::pi / 180.0;

// The time in [low, high] where `inside` turns, `inside(low)` differing from
// `inside(high)`, to a tenth of a second.
double Boundary(const std::function<bool(double)>& inside, double low, double high) {
    const bool atLow = inside(low);
    while (high - low > 0.05) {
        const double middle = (low + high) / 2.0;
        (inside(middle) == atLow ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

// The least of `f` in [low, high] by golden-section search, f having one
// minimum there.
double Least(const std::function<double(double)>& f, double low, double high) {
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = high - ratio * (high - low), b = low + ratio * (high - low);
    double fa = f(a), fb = f(b);
    while (high - low > 0.05) {
        if (fa < fb) {
            high = b, b = a, fb = fa;
            a = high - ratio * (high - low), fa = f(a);
        } else {
            low = a, a = b, fa = fb;
            b = low + ratio * (high - low), fb = f(b);
        }
    }
    return (low + high) / 2.0;
}

}  // namespace

std::vector<SunOutage> SunOutages(SunPath& sun, const GeodeticSite& site,
                                  const EarthVector& satellite, double halfBeamwidth,
                                  UtcSeconds from, UtcSeconds to) {
    return SunOutages(
        sun, site, [&satellite](UtcSeconds) { return satellite; }, halfBeamwidth, from, to);
}

std::vector<SunOutage> SunOutages(SunPath& sun, const GeodeticSite& site,
                                  const SatellitePath& satellite, double halfBeamwidth,
                                  UtcSeconds from, UtcSeconds to) {
    const EarthVector place = SitePosition(site);
    const auto angle = [&](double t) {
        return AngleBetween(sun.PositionAt(t) - place, satellite(t) - place);
    };
    const auto limit = [&](const EarthVector& towardsSun) {
        return halfBeamwidth + SunApparentRadius(Length(towardsSun));
    };
    const auto inside = [&](double t) {
        const EarthVector towardsSun = sun.PositionAt(t) - place;
        return AngleBetween(towardsSun, satellite(t) - place) < limit(towardsSun);
    };
    const auto declination = [](const EarthVector& v) {
        return std::asin(v.z / Length(v)) / kRadian;
    };
    // The sun's declination changes under half a degree a day, so only days
    // when it comes within the outage's reach (and that change) of the
    // satellite's, as the site sees it through the day, are searched.
    const auto possible = [&](double day, double dayEnd) {
        double lowest = 90.0, highest = -90.0;
        for (int i = 0; i <= 8; ++i) {
            const double d = declination(satellite(day + (dayEnd - day) * i / 8.0) - place);
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        const EarthVector sunThen = sun.PositionAt((day + dayEnd) / 2.0) - place;
        const double reach = limit(sunThen) + 0.5;
        const double sunDeclination = declination(sunThen);
        return sunDeclination >= lowest - reach && sunDeclination <= highest + reach;
    };
    // Once a day the sun passes the satellite closest: on a day that may
    // hold an outage the angle is sampled every 20 minutes (a little past
    // the day's ends, so that a pass at either end is seen whole), the
    // closest pass found between samples, and the outage's ends looked for
    // within the hour either side (the sun moves over 0.2 degree a minute
    // against the satellite, so the outage lasts well under that).
    std::vector<SunOutage> outages;
    for (double day = from; day < to; day += kDay) {
        const double dayEnd = std::min(day + kDay, to);
        if (!possible(day, dayEnd)) continue;
        std::vector<double> times, angles;
        for (double t = day - kCoarse; t < dayEnd + 2.0 * kCoarse; t += kCoarse) {
            times.push_back(t);
            angles.push_back(angle(t));
        }
        for (std::size_t i = 1; i + 1 < times.size(); ++i) {
            if (angles[i] > angles[i - 1] || angles[i] > angles[i + 1]) continue;
            const double peak = Least(angle, times[i - 1], times[i + 1]);
            if (peak < day || peak >= day + kDay || !inside(peak)) continue;
            SunOutage outage{Boundary(inside, peak - kReach, peak), peak,
                             Boundary(inside, peak, peak + kReach), angle(peak)};
            if (outage.end <= from || outage.start >= to) continue;
            // Cut where the span ends, the closest pass the closest within it.
            outage.start = std::max(outage.start, from);
            outage.end = std::min(outage.end, to);
            if (outage.peak < from || outage.peak > to) {
                outage.peak = std::clamp(outage.peak, outage.start, outage.end);
                outage.angle = angle(outage.peak);
            }
            outages.push_back(outage);
        }
    }
    return outages;
}

std::optional<SunAtAzimuth> SunAtTrueAzimuth(SunPath& sun, const GeodeticSite& site, double azimuth,
                                             UtcSeconds from, UtcSeconds to) {
    const EarthVector place = SitePosition(site);
    const auto bearing = [&](double t) { return BearingAt(site, sun.PositionAt(t) - place); };
    // How far the sun is past the azimuth, -180 to 180: it crosses the
    // azimuth where this goes through zero (not where it jumps at 180).
    const auto past = [&](double t) { return std::remainder(bearing(t).azimuth - azimuth, 360.0); };
    double before = past(from);
    for (double t = from; t < to;) {
        const double next = std::min(t + kStep, to);
        const double after = past(next);
        if ((before <= 0.0) != (after <= 0.0) && std::fabs(after - before) < 90.0) {
            const bool low = before <= 0.0;
            const double crossing =
                Boundary([&](double x) { return (past(x) <= 0.0) != low; }, t, next);
            const SkyBearing sunThen = bearing(crossing);
            if (sunThen.elevation > 0.0) return SunAtAzimuth{crossing, sunThen.elevation};
        }
        before = after;
        t = next;
    }
    return std::nullopt;
}

UtcSeconds LocalMidnight(const GeodeticSite& site, UtcSeconds utcMidnight) {
    return utcMidnight - site.longitudeEast / 15.0 * 3'600.0;
}

}  // namespace vorn
