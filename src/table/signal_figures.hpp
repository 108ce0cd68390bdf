#pragma once
// A satellite's figures on whether its signal gets through: those of the
// dish from the table's own angles, and the sun's, worked out by the caller
// in the real geometry and kept here as times and angles.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/site.hpp"
#include "table/signal_options.hpp"

namespace vorn {

// Times are seconds since 1970-01-01 00:00 UTC; angles in degrees.
struct OutageTimes {
    double start = 0.0;
    double peak = 0.0;
    double end = 0.0;
    double angle = 0.0;  // between the sun's centre and the satellite at the peak
};

struct SunCompassTime {
    double time = 0.0;
    double sunElevation = 0.0;
};

struct SignalFigures {
    std::optional<double> inclinometer;  // --dish-offset
    std::optional<double> motorAngle;    // --motor: east of south positive
    std::array<std::uint8_t, 5> diseqc{};
    std::optional<double> clearance;  // --obstacle, --horizon: negative is blocked
    std::vector<OutageTimes> sunOutages;
    std::optional<SunCompassTime> sunCompass;
};

// The dish's figures for a satellite at `orbitLongitude` (west positive, as
// the site's) seen from `site` at `elevation` and `trueAzimuth` (none when
// `vertical`): the inclinometer on the elevation, the motor angle and its
// command, the clearance at the true azimuth (north for a vertical line of
// sight), each as `request` asks.
SignalFigures DishFigures(const Site& site, float orbitLongitude, float elevation,
                          float trueAzimuth, bool vertical, const SignalRequest& request);

}  // namespace vorn
