/*
 * Computes where the sun stands in the Earth-fixed frame, in km, along with the angles and
 * bearings needed to see it from a site. SunTrueOfDate does the costly ERFA work in a frame that
 * does not turn with the Earth, and TurnWithTheEarth then rotates the result by the sidereal
 * angle. SunPositionExact runs both steps in full at each call. SunPath keeps the slow part at
 * knots 12 hours apart, interpolates between them and computes only the fast rotation afresh, so
 * its calls change a cache and need a lock if threads share one object.
 */
#include "sun/sun_path.hpp"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <numbers>

namespace vorn {
namespace {

constexpr double kRadian = std::numbers::pi / 180.0;
constexpr double kAstronomicalUnit = 149'597'870.7;                          // km
constexpr double kLightPerDay = 299'792.458 * 86'400.0 / kAstronomicalUnit;  // au per day
// One fixed offset serves all dates, so another leap second would mean a change here.
constexpr double kTtMinusUtc = 69.184;      // seconds: 32.184 + 37 leap seconds
constexpr double kUnixEpoch = 2'440'587.5;  // Julian date of 1970-01-01 00:00
constexpr double kGeostationaryRadius = 42'164.0;
constexpr double kSunRadius = 696'000.0;
constexpr double kKnotSpacing = 43'200.0;  // seconds between the sun's knots

// The Julian date of a moment as ERFA's two parts, a whole day and its
// fraction, for full precision.
struct TwoPart {
    double day, fraction;
};
// The day part ends in .5, as Julian days begin at noon. Rounding down keeps the fraction from 0
// to below 1 before 1970 too: -1 s gives day -1 and 86,399/86,400.
TwoPart JulianDate(UtcSeconds time, double offset) {
    const double seconds = time + offset;
    const double days = std::floor(seconds / 86'400.0);
    return {kUnixEpoch + days, (seconds - days * 86'400.0) / 86'400.0};
}

// The sun's apparent geocentric position in the true equator and equinox of
// date, in km.
void SunTrueOfDate(UtcSeconds time, double out[3]) {
    const TwoPart tt = JulianDate(time, kTtMinusUtc);
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(tt.day, tt.fraction, heliocentric, barycentric);
    // ERFA gives the Earth as seen from the sun; the opposite vector points from the Earth to the
    // sun.
    double towards[3] = {-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]};
    double distance = 0.0, unit[3];
    eraPn(towards, &distance, unit);
    double velocity[3];
    // Aberration depends on the motion relative to the solar system's barycentre, in units of the
    // speed of light, hence the barycentric velocity and the division.
    for (int i = 0; i < 3; ++i) velocity[i] = barycentric[1][i] / kLightPerDay;
    const double speed2 =
        velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
    double apparent[3];
    eraAb(unit, velocity, distance, std::sqrt(1.0 - speed2), apparent);
    double rotation[3][3], ofDate[3];
    eraPnm06a(tt.day, tt.fraction, rotation);
    eraRxp(rotation, apparent, ofDate);
    // The direction was a unit vector in au terms, so the distance split off by eraPn is put back
    // here.
    for (int i = 0; i < 3; ++i) out[i] = ofDate[i] * distance * kAstronomicalUnit;
}

// Turns the axes about the pole. At a sidereal angle of 90 degrees (0, 1, 0) becomes (1, 0, 0),
// the meridian of Greenwich.
EarthVector TurnWithTheEarth(const double ofDate[3], double siderealAngle) {
    const double c = std::cos(siderealAngle), s = std::sin(siderealAngle);
    return {c * ofDate[0] + s * ofDate[1], -s * ofDate[0] + c * ofDate[1], ofDate[2]};
}

}  // namespace

EarthVector operator-(const EarthVector& a, const EarthVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Length(const EarthVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

EarthVector SitePosition(const GeodeticSite& site) {
    double xyz[3];
    // ERFA takes the longitude before the latitude, and works in metres.
    eraGd2gc(ERFA_WGS84, site.longitudeEast * kRadian, site.latitude * kRadian, site.height, xyz);
    return {xyz[0] / 1000.0, xyz[1] / 1000.0, xyz[2] / 1000.0};
}

EarthVector GeostationaryPosition(double longitudeEast) {
    const double at = longitudeEast * kRadian;
    return {kGeostationaryRadius * std::cos(at), kGeostationaryRadius * std::sin(at), 0.0};
}

// The lengths of the two vectors cancel, so neither has to be a unit vector. The result runs from
// 0 to 180.
double AngleBetween(const EarthVector& a, const EarthVector& b) {
    // atan2 of the cross and dot products keeps small angles exact.
    const EarthVector cross{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::atan2(Length(cross), dot) / kRadian;
}

// Projects the direction on the site's east, north and up axes. It must start at the site, not at
// the Earth's centre; its length does not matter. At latitude 0, longitude 0, (0, 1, 0) gives
// azimuth 90 and elevation 0.
SkyBearing BearingAt(const GeodeticSite& site, const EarthVector& d) {
    const double lat = site.latitude * kRadian, lon = site.longitudeEast * kRadian;
    const double east = -std::sin(lon) * d.x + std::cos(lon) * d.y;
    const double north = -std::sin(lat) * std::cos(lon) * d.x -
                         std::sin(lat) * std::sin(lon) * d.y + std::cos(lat) * d.z;
    const double up = std::cos(lat) * std::cos(lon) * d.x + std::cos(lat) * std::sin(lon) * d.y +
                      std::sin(lat) * d.z;
    double azimuth = std::atan2(east, north) / kRadian;
    if (azimuth < 0.0) azimuth += 360.0;
    return {azimuth, std::atan2(up, std::hypot(east, north)) / kRadian};
}

EarthVector SunPositionExact(UtcSeconds time) {
    double ofDate[3];
    SunTrueOfDate(time, ofDate);
    const TwoPart ut = JulianDate(time, 0.0), tt = JulianDate(time, kTtMinusUtc);
    return TurnWithTheEarth(ofDate, eraGst06a(ut.day, ut.fraction, tt.day, tt.fraction));
}

// The reference stays valid while the map grows, since knots are added and not erased.
const SunPath::Knot& SunPath::KnotAt(std::int64_t knot) {
    auto found = knots_.find(knot);
    if (found != knots_.end()) return found->second;
    const UtcSeconds time = static_cast<double>(knot) * kKnotSpacing;
    double ofDate[3];
    SunTrueOfDate(time, ofDate);
    const TwoPart tt = JulianDate(time, kTtMinusUtc);
    return knots_
        .emplace(knot, Knot{ofDate[0], ofDate[1], ofDate[2], eraEe06a(tt.day, tt.fraction)})
        .first->second;
}

EarthVector SunPath::PositionAt(UtcSeconds time) {
    // Rounding down keeps u from 0 to below 1: 50,000 s lies after knot 1 with u about 0.157.
    const auto knot = static_cast<std::int64_t>(std::floor(time / kKnotSpacing));
    const double u = time / kKnotSpacing - static_cast<double>(knot);
    if (knot != near_) {
        for (int i = 0; i < 4; ++i) nearKnots_[i] = &KnotAt(knot - 1 + i);
        near_ = knot;
    }
    // Lagrange's cubic through the knots before, at, after and after that.
    const double weights[4] = {-u * (u - 1.0) * (u - 2.0) / 6.0,
                               (u + 1.0) * (u - 1.0) * (u - 2.0) / 2.0,
                               -(u + 1.0) * u * (u - 2.0) / 2.0, (u + 1.0) * u * (u - 1.0) / 6.0};
    // At u = 0 the weights are 0, 1, 0, 0, so the curve meets the knot itself; at u = 0.5 they are
    // -0.0625, 0.5625, 0.5625, -0.0625.
    double ofDate[3] = {0.0, 0.0, 0.0};
    double equinoxes = 0.0;
    for (int i = 0; i < 4; ++i) {
        const Knot& k = *nearKnots_[i];
        ofDate[0] += weights[i] * k.x;
        ofDate[1] += weights[i] * k.y;
        ofDate[2] += weights[i] * k.z;
        equinoxes += weights[i] * k.equinoxes;
    }
    const TwoPart ut = JulianDate(time, 0.0), tt = JulianDate(time, kTtMinusUtc);
    // The mean angle makes a whole turn a day, too fast for knots 12 hours apart, so only the
    // small equation of the equinoxes is interpolated.
    const double sidereal = eraAnp(eraGmst06(ut.day, ut.fraction, tt.day, tt.fraction) + equinoxes);
    return TurnWithTheEarth(ofDate, sidereal);
}

// The arcsine fits a line of sight that touches the sphere: at 149,597,870.7 km it gives about
// 0.267 degrees.
double SunApparentRadius(double distance) { return std::asin(kSunRadius / distance) / kRadian; }

}  // namespace vorn
