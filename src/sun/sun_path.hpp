#pragma once
// The sun as a site sees it, from ERFA (the IAU's SOFA algorithms): the
// Earth's position and velocity, annual aberration, bias, precession and
// nutation, and the Earth's rotation by the Greenwich apparent sidereal
// time; UT1 is taken as UTC and TT as UTC + 69.184 s. Polar motion and
// diurnal aberration (under a second of arc) are left out.

#include <cstdint>
#include <unordered_map>

namespace vorn {

// A vector in the Earth-fixed frame (x to Greenwich on the equator, z to the
// north pole), in km.
struct EarthVector {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A site on the WGS-84 ellipsoid.
struct GeodeticSite {
    double latitude = 0.0;       // degrees north
    double longitudeEast = 0.0;  // degrees east
    double height = 0.0;         // metres above the ellipsoid
};

EarthVector SitePosition(const GeodeticSite& site);

// From `b` to `a`, and a vector's length.
EarthVector operator-(const EarthVector& a, const EarthVector& b);
double Length(const EarthVector& v);

// A geostationary satellite 42,164 km from the Earth's centre over
// `longitudeEast` on the equator.
EarthVector GeostationaryPosition(double longitudeEast);

// The angle in degrees between two directions.
double AngleBetween(const EarthVector& a, const EarthVector& b);

// A direction's true azimuth (0 to 360, clockwise from north) and elevation
// in degrees, seen from `site`.
struct SkyBearing {
    double azimuth = 0.0;
    double elevation = 0.0;
};
SkyBearing BearingAt(const GeodeticSite& site, const EarthVector& direction);

// Times are seconds since 1970-01-01 00:00 UTC (leap seconds not counted).
using UtcSeconds = double;

// The sun's geocentric apparent position in the Earth-fixed frame, computed
// afresh for every moment.
EarthVector SunPositionExact(UtcSeconds time);

// The same, for the many moments of a search: the sun's apparent position in
// the true equator and equinox of date and the equation of the equinoxes are
// computed every 12 hours and taken between by a cubic through four of them
// (a second of arc at most), the Earth's mean rotation exactly at every
// moment.
class SunPath {
public:
    EarthVector PositionAt(UtcSeconds time);

private:
    struct Knot {
        double x, y, z;    // true of date, km
        double equinoxes;  // the equation of the equinoxes, radians
    };
    const Knot& KnotAt(std::int64_t knot);
    std::unordered_map<std::int64_t, Knot> knots_;  // a map's nodes stay put
    // The four knots of the last moment asked for, as most come in runs.
    std::int64_t near_ = INT64_MIN;
    const Knot* nearKnots_[4] = {};
};

// The sun's apparent radius in degrees at a distance of `distance` km.
double SunApparentRadius(double distance);

}  // namespace vorn
