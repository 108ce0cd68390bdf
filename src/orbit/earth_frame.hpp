#pragma once
// From the propagator's frame to the Earth and the site: the sidereal time,
// the Earth-fixed position, the site on the WGS-84 ellipsoid and the look
// angles from the site.

#include <array>

namespace vorn::orbit {

using Vector3 = std::array<double, 3>;

// The Julian day of the propagator's day 0 (1949 December 31, 0 h).
inline constexpr double kJulianDayOfDay0 = 2433281.5;

// Greenwich mean sidereal time (IAU-82) in radians, 0 up to 2 pi, for a
// Julian day in UT1 (UTC serves, being within 0.9 s of it).
double GreenwichSiderealTime(double julianDay);

// A TEME position turned Earth-fixed by the sidereal time (polar motion
// neglected), km.
Vector3 EarthFixed(const Vector3& teme, double siderealTime);

// A point on the WGS-84 ellipsoid, Earth-fixed in km: geodetic latitude and
// longitude (east positive) in degrees, height in km.
Vector3 SiteOnEllipsoid(double latitude, double longitude, double height);

struct LookFromSite {
    double elevation = 0;     // degrees above the site's horizon plane
    double azimuth = 0;       // true azimuth, degrees clockwise from north, 0 up to 360
    double subLongitude = 0;  // the point beneath the satellite, degrees east, -180 to 180
    double range = 0;         // km
};

// The satellite at an Earth-fixed position seen from the site at latitude
// and longitude (degrees, east positive) whose Earth-fixed position is site.
LookFromSite LookAt(const Vector3& satellite, double latitude, double longitude,
                    const Vector3& site);

}  // namespace vorn::orbit
