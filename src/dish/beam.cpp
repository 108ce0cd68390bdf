/*
 * Works out a dish's beamwidth, tilt reading and polar mount angle from closed formulas that share
 * no state, and packs a motor angle into command bytes.
 */
#include "dish/beam.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn {
namespace {

constexpr double kRadian = std::numbers::pi / 180.0;
constexpr double kSpeedOfLight = 299'792'458.0;    // m/s
constexpr double kGeostationaryRadius = 42'164.0;  // km from the Earth's centre
constexpr double kEquatorialRadius = 6'378.137;    // km, WGS-84

}  // namespace

double HalfPowerBeamwidth(double diameter, double frequency) {
    const double wavelength = kSpeedOfLight / (frequency * 1e9);
    return 70.0 * wavelength / diameter;
}

double InclinometerReading(double elevation, double offset) { return elevation - offset; }

double MotorAngle(double latitude, double siteLongitudeEast, double satelliteLongitudeEast) {
    // The remainder takes the short way round the date line: a site at 170 and a satellite at -170
    // differ by -340, which becomes 20 east.
    double apart = std::remainder(satelliteLongitudeEast - siteLongitudeEast, 360.0) * kRadian;
    const double across = kGeostationaryRadius * std::sin(apart);
    const double along =
        kGeostationaryRadius * std::cos(apart) - kEquatorialRadius * std::cos(latitude * kRadian);
    const double angle = std::atan2(across, along) / kRadian;
    // Turns a negative zero into a plain one.
    return angle == 0.0 ? 0.0 : angle;
}

std::array<std::uint8_t, 5> MotorGotoCommand(double motorAngle) {
    // Capped at 4095 sixteenths so the angle cannot spill into the direction nibble. -12.5 gives
    // 200 (0x0C8), west, so the last bytes are D0 C8.
    const long sixteenths = std::min(std::lround(std::fabs(motorAngle) * 16.0), 0xFFFL);
    const unsigned direction = motorAngle < 0.0 && sixteenths != 0 ? 0xD : 0xE;
    const unsigned word = (direction << 12) | static_cast<unsigned>(sixteenths);
    return {0xE0, 0x31, 0x6E, static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word & 0xFF)};
}

}  // namespace vorn
