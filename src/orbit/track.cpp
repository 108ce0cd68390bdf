/*
 * Samples a satellite's position through one day, turns each sample into look angles from a site,
 * and reduces them to an elevation range, an azimuth arc and an excursion. One loop gathers the
 * samples; the arc and the excursion follow it because they need the complete set. A failed
 * propagation returns early, leaving both at zero and the elevation range and path covering only
 * the samples before it.
 */
#include "orbit/track.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vorn::orbit {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Unit vector in the site's east, north, up axes: azimuth 0 at elevation 0 gives (0, 1, 0).
Vector3 Direction(const LookFromSite& look) {
    const double elevation = look.elevation * kDegree;
    const double azimuth = look.azimuth * kDegree;
    return {std::cos(elevation) * std::sin(azimuth), std::cos(elevation) * std::cos(azimuth),
            std::sin(elevation)};
}

// The angle between two directions, degrees; from the cross and the dot
// product both, so that small angles keep their digits.
double AngleBetween(const Vector3& a, const Vector3& b) {
    const double cx = a[1] * b[2] - a[2] * b[1];
    const double cy = a[2] * b[0] - a[0] * b[2];
    const double cz = a[0] * b[1] - a[1] * b[0];
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // Both atan2 arguments scale with the two lengths, so neither vector need be normalized.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) / kDegree;
}

}  // namespace

DayTrack TrackOverDay(Sgp4& propagator, double epochDay, double startDay, double latitude,
                      double longitude, const Vector3& site) {
    constexpr int kSteps = static_cast<int>(1440 / kTrackStepMinutes);
    DayTrack track;
    std::vector<Vector3> directions;
    std::vector<double> azimuths;
    directions.reserve(kSteps);
    track.path.reserve(kSteps);
    azimuths.reserve(kSteps);
    // Reversed limits, so the first sample replaces both.
    track.elevationMin = 90;
    track.elevationMax = -90;
    for (int step = 0; step < kSteps; ++step) {
        const double day = startDay + step * kTrackStepMinutes / 1440;
        const StateVector state = propagator.At((day - epochDay) * 1440);
        if (state.error != Sgp4Error::None) {
            track.error = state.error;
            return track;
        }
        const double sidereal = GreenwichSiderealTime(day + kJulianDayOfDay0);
        const LookFromSite look =
            LookAt(EarthFixed(state.position, sidereal), latitude, longitude, site);
        track.elevationMin = std::min(track.elevationMin, look.elevation);
        track.elevationMax = std::max(track.elevationMax, look.elevation);
        track.path.emplace_back(look.azimuth, look.elevation);
        azimuths.push_back(look.azimuth);
        directions.push_back(Direction(look));
    }

    // The arc holding every azimuth is the circle without its widest gap.
    std::sort(azimuths.begin(), azimuths.end());
    std::size_t after = 0;  // the azimuth after the widest gap
    // Starts with the gap across north. For 1.4 and 358.2 it is 3.2, the inner gap of 356.8 wins,
    // and the arc runs from 358.2 to 1.4.
    double widest = azimuths.front() + 360 - azimuths.back();
    for (std::size_t i = 1; i < azimuths.size(); ++i) {
        if (azimuths[i] - azimuths[i - 1] > widest) {
            widest = azimuths[i] - azimuths[i - 1];
            after = i;
        }
    }
    track.azimuthMin = azimuths[after];
    track.azimuthMax = azimuths[after == 0 ? azimuths.size() - 1 : after - 1];

    // Summing vectors avoids the jump in azimuth at north; the sum stays undivided because only
    // its direction counts.
    Vector3 mean{};
    for (const Vector3& d : directions) {
        for (int k = 0; k < 3; ++k) mean[k] += d[k];
    }
    for (const Vector3& d : directions) {
        track.excursion = std::max(track.excursion, AngleBetween(d, mean));
    }
    return track;
}

}  // namespace vorn::orbit
