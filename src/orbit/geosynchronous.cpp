/*
 * Sorts element sets by period and eccentricity alone, so a tilted orbit passes as readily as an
 * equatorial one.
 */
#include "orbit/geosynchronous.hpp"

#include <cmath>
#include <utility>

namespace vorn::orbit {

namespace {

// The sidereal day in minutes.
constexpr double kSiderealDay = 1436.0682;

}  // namespace

bool IsGeosynchronous(const ElementSet& set) {
    // The negated test also turns away NaN, and keeps zero out of the division.
    if (!(set.meanMotion > 0)) return false;
    const double period = 1440.0 / set.meanMotion;
    // At 1.0027 revolutions a day the period is 1436.1 minutes, which passes.
    return std::fabs(period / kSiderealDay - 1) <= 0.01 && set.eccentricity < 0.01;
}

GeosynchronousSets KeepGeosynchronous(std::vector<ElementSet> sets) {
    GeosynchronousSets result;
    for (ElementSet& set : sets) {
        if (IsGeosynchronous(set)) {
            result.kept.push_back(std::move(set));
        } else {
            ++result.leftOut;
        }
    }
    return result;
}

}  // namespace vorn::orbit
