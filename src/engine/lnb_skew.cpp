#include "engine/lnb_skew.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace vorn {
namespace {

using Vector = std::array<double, 3>;  // east, north, up at the site

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

// Worked out in the site's own frame (east, north, up), on the sphere's
// centre plane through the site's meridian, with the satellite `delta`
// degrees of longitude east of that meridian.
float LnbSkew(const Site& site, float satelliteLongitude) {
    const double latitude = Radians(site.latitude);
    // Longitudes are west positive: a slot west of the site is east-negative.
    const double delta = Radians(static_cast<double>(site.longitude) - satelliteLongitude);
    const double r = kGeostationaryRadiusKm;
    const double sinLat = std::sin(latitude), cosLat = std::cos(latitude);
    const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);

    // The line of sight, from the site to the satellite.
    const Vector sight{r * sinDelta, -r * sinLat * cosDelta,
                       r * cosLat * cosDelta - kEarthRadiusKm};
    // The satellite's horizontal polarisation: east along the orbit, at right
    // angles to the Earth's axis and to the satellite's radius.
    const Vector polarisation{cosDelta, sinLat * sinDelta, -cosLat * sinDelta};
    // The site's horizontal in the plane facing the line of sight, to the
    // right when looking at the satellite, and that plane's upward direction
    // at the same length.
    const Vector right{sight[1], -sight[0], 0.0};
    const Vector upward = Cross(right, sight);
    const double length = std::sqrt(Dot(sight, sight));

    // The polarisation's tilt above the right-hand horizontal, counter-clockwise
    // as seen from behind the dish; a component along the line of sight does
    // not count, so there is no need to project first.
    const double tilt = std::atan2(Dot(polarisation, upward) / length, Dot(polarisation, right));
    // Turning the LNB by the opposite (clockwise positive) lines it up; a
    // polarisation is a direction without a sense, so half turns are dropped.
    double skew = -tilt * 180.0 / std::numbers::pi;
    if (skew > 90.0) skew -= 180.0;
    if (skew <= -90.0) skew += 180.0;
    if (skew == 0.0) skew = 0.0;  // never a negative zero
    return static_cast<float>(skew);
}

}  // namespace vorn
