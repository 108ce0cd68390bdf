/*
 * Works out the skew in double precision from the longitude difference and the latitude, settling
 * the equator's zero divisor before the division.
 */
#include "engine/lnb_skew.hpp"

#include <cmath>
#include <numbers>

namespace vorn {

float LnbSkew(const Site& site, float satelliteLongitude) {
    constexpr double kRadian = std::numbers::pi / 180.0;
    const double sinDelta =
        std::sin((static_cast<double>(satelliteLongitude) - site.longitude) * kRadian);
    const double tanLatitude = std::tan(site.latitude * kRadian);
    double skew = 0.0;
    if (tanLatitude != 0.0) {
        skew = std::atan(sinDelta / tanLatitude) / kRadian;
    } else if (sinDelta != 0.0) {
        skew = 90.0;
    }
    // Negative zero compares equal to 0.0, so this test turns it into plain zero.
    return skew == 0.0 ? 0.0f : static_cast<float>(skew);
}

}  // namespace vorn
