/*
 * Leads from a position in the propagator's frame to the angles at which a site sees it.
 * GreenwichSiderealTime gives the angle by which EarthFixed turns the position into the frame that
 * rotates with the Earth. SiteOnEllipsoid places the site in that same frame, so LookAt can
 * subtract the two and resolve the difference along the site's own axes. Site angles come in
 * degrees, the sidereal time in radians.
 */
#include "orbit/earth_frame.hpp"

#include <cmath>
#include <numbers>

namespace vorn::orbit {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180;

// WGS-84.
constexpr double kEquatorialRadius = 6378.137;  // km
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);

}  // namespace

double GreenwichSiderealTime(double julianDay) {
    // Seconds of sidereal time as a polynomial in Julian centuries from J2000.
    const double t = (julianDay - 2451545.0) / 36525.0;
    // 876600 hours are the 36525 days of a century, the whole turns; the constant is the value at
    // J2000, 67310.54841 s or about 280.46 degrees.
    const double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t +
                           (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;
    double angle = std::fmod(seconds * kDegree / 240.0, kTwoPi);  // 240 s of time a degree
    // fmod keeps the sign of its argument, so a time before J2000 can come out negative.
    if (angle < 0) angle += kTwoPi;
    return angle;
}

Vector3 EarthFixed(const Vector3& teme, double siderealTime) {
    const double c = std::cos(siderealTime);
    const double s = std::sin(siderealTime);
    // The axes turn, not the point: at a sidereal time of a quarter turn, (0, 1, 0) becomes (1, 0,
    // 0).
    return {c * teme[0] + s * teme[1], -s * teme[0] + c * teme[1], teme[2]};
}

Vector3 SiteOnEllipsoid(double latitude, double longitude, double height) {
    const double phi = latitude * kDegree;
    const double lambda = longitude * kDegree;
    const double sinPhi = std::sin(phi);
    // Distance along the normal from the surface to the polar axis: 6378.137 km at the equator,
    // growing towards the poles.
    const double n = kEquatorialRadius / std::sqrt(1 - kEccentricitySquared * sinPhi * sinPhi);
    const double r = (n + height) * std::cos(phi);
    return {r * std::cos(lambda), r * std::sin(lambda),
            (n * (1 - kEccentricitySquared) + height) * sinPhi};
}

// The site must be the point of the same latitude and longitude, since the angles only set the
// directions of east, north and up.
LookFromSite LookAt(const Vector3& satellite, double latitude, double longitude,
                    const Vector3& site) {
    const double phi = latitude * kDegree;
    const double lambda = longitude * kDegree;
    const double dx = satellite[0] - site[0];
    const double dy = satellite[1] - site[1];
    const double dz = satellite[2] - site[2];
    // East, north and up at the site (up along the ellipsoid's normal).
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinLambda = std::sin(lambda);
    const double cosLambda = std::cos(lambda);
    const double east = -sinLambda * dx + cosLambda * dy;
    const double north = -sinPhi * cosLambda * dx - sinPhi * sinLambda * dy + cosPhi * dz;
    const double up = cosPhi * cosLambda * dx + cosPhi * sinLambda * dy + sinPhi * dz;
    LookFromSite look;
    look.range = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With atan2 a satellite straight overhead gives 90 degrees without a division by zero.
    look.elevation = std::atan2(up, std::hypot(east, north)) / kDegree;
    double azimuth = std::atan2(east, north) / kDegree;
    if (azimuth < 0) azimuth += 360;
    // A tiny negative azimuth plus 360 can round to 360 itself, which belongs at 0.
    if (azimuth >= 360) azimuth -= 360;
    look.azimuth = azimuth;
    look.subLongitude = std::atan2(satellite[1], satellite[0]) / kDegree;
    return look;
}

}  // namespace vorn::orbit
