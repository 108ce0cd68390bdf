#include "engine/look_angles.hpp"

#include <cmath>
#include <numbers>

#include "engine/checked_math.hpp"
#include "failure/failure.hpp"

namespace vorn {

namespace {

// The results depend on these exact values and precisions: half pi is the
// rounded 1.5708 held as a float, the orbit radius (in Earth radii) a double.
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadiansDivisor = 180.0;
constexpr float kRadiansToDegreesFactor = 180.0f;
constexpr float kHalfPi = 1.5708f;
constexpr double kOrbitRadius = 6.616666666;
constexpr float kOne = 1.0f;
constexpr float kRightAngle = 90.0f;
constexpr double kHalfTurn = 180.0;

// Multiplies by pi first, then divides by 180; the order shows in the last bit.
double ToRadians(double degrees) {
    return CheckedDivide(CheckedMultiply(degrees, kPi), kDegreesToRadiansDivisor);
}

double ToDegrees(double radians) {
    return CheckedDivide(CheckedMultiply(radians, kRadiansToDegreesFactor), kPi);
}

}  // namespace

// One statement per step, each a site of its own, so that a fault reports the
// step it happened in. Every step stores a float; the expressions run in double.
LookAngles ComputeLookAngles(const Site& site, float satelliteLongitude) {
    using enum FailureSite;
    const double s = satelliteLongitude;
    const double lon = site.longitude;
    const double lat = site.latitude;

    // 1. Cosine of the central angle between the site and the sub-satellite point.
    const float x = AtStatement(CentralAngleCosine, [&] {
        return StoreFloat(CheckedMultiply(CheckedCos(ToRadians(CheckedSubtract(s, lon))),
                                          CheckedCos(ToRadians(lat))));
    });
    // 2. The central angle: arc-cosine through the arc-tangent, argument of the
    //    root formed as the negated square plus one.
    float b = AtStatement(CentralAngle, [&] {
        return StoreFloat(CheckedAdd(
            -CheckedAtan(CheckedDivide(
                x, CheckedSqrt(CheckedAdd(CheckedMultiply(-static_cast<double>(x), x), kOne)))),
            kHalfPi));
    });
    // 3. Nadir angle at the satellite.
    float n = AtStatement(NadirAngle, [&] {
        return StoreFloat(CheckedAtan(
            CheckedDivide(CheckedSin(b), CheckedSubtract(kOrbitRadius, CheckedCos(b)))));
    });
    // 4., 5. Both angles into degrees.
    n = AtStatement(NadirDegrees, [&] { return StoreFloat(ToDegrees(n)); });
    b = AtStatement(CentralDegrees, [&] { return StoreFloat(ToDegrees(b)); });
    // 6. Elevation: the nadir angle is subtracted first.
    const float elevation = AtStatement(
        Elevation, [&] { return StoreFloat(CheckedSubtract(CheckedSubtract(kRightAngle, n), b)); });
    // 7. Azimuth term, the bearing up to a half turn. West-positive longitudes: a
    //    satellite west of a northern site (S > LON) comes out west of south, so no
    //    leading minus here.
    float a = AtStatement(AzimuthTerm, [&] {
        return StoreFloat(CheckedAtan(CheckedDivide(CheckedTan(ToRadians(CheckedSubtract(s, lon))),
                                                    CheckedSin(ToRadians(lat)))));
    });
    // 8. Into degrees, on the half of the compass that holds the sub-satellite point:
    //    south of the site's east-west line when the cosine X of step 1 and the sine
    //    of the latitude, the divisor of step 7, have the same sign (a half turn from
    //    north), otherwise north of it (no turn, or a full one for a term west of north).
    a = AtStatement(AzimuthDegrees, [&] {
        const bool south = (x < 0) == (CheckedSin(ToRadians(lat)) < 0);
        const double turn = south ? kHalfTurn : (a < 0 ? 2 * kHalfTurn : 0.0);
        return StoreFloat(CheckedAdd(ToDegrees(a), turn));
    });
    // 9. Magnetic variation, added unchanged: the sum is not reduced into 0 to 360.
    const float azimuth =
        AtStatement(Azimuth, [&] { return StoreFloat(CheckedAdd(a, site.magneticVariation)); });

    return LookAngles{elevation, azimuth};
}

VectorLookAngles ComputeVectorLookAngles(const Site& site, float satelliteLongitude) {
    constexpr double kRadian = std::numbers::pi / 180.0;
    // In the frame whose x axis runs through the site's meridian: the site at
    // (cos lat, 0, sin lat), the satellite at R (cos d, sin d, 0) with d its
    // longitude east of the site (longitudes count west).
    const double lat = site.latitude * kRadian;
    const double east = (static_cast<double>(site.longitude) - satelliteLongitude) * kRadian;
    const double toEast = kOrbitRadius * std::sin(east);
    const double toNorth = -kOrbitRadius * std::sin(lat) * std::cos(east);
    const double up = kOrbitRadius * std::cos(lat) * std::cos(east) - 1.0;
    const double elevation = std::atan2(up, std::hypot(toEast, toNorth)) / kRadian;
    VectorLookAngles angles{static_cast<float>(elevation), std::nullopt};
    if (std::fabs(elevation) < 89.995) {
        const double bearing = std::atan2(toEast, toNorth) / kRadian;
        // A bearing a hair west of north is 0, not 360, once it is a float.
        float compass = static_cast<float>(bearing < 0 ? bearing + 360.0 : bearing);
        if (compass >= 360.0f) compass = 0.0f;
        angles.azimuth = static_cast<float>(static_cast<double>(compass) + site.magneticVariation);
    }
    return angles;
}

VectorLookAngles ComputeTableLookAngles(const Site& site, float satelliteLongitude) {
    try {
        const LookAngles angles = ComputeLookAngles(site, satelliteLongitude);
        return VectorLookAngles{angles.elevation, angles.azimuth};
    } catch (const RunEnding& ending) {
        if (ending.code != FailureCode::DivisionByZero) throw;
        return ComputeVectorLookAngles(site, satelliteLongitude);
    }
}

}  // namespace vorn
