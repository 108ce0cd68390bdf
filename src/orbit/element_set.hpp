#pragma once
// One satellite's mean elements as a catalogue publishes them (a two-line
// set or an OMM record), in the catalogue's own units, and the error a reader
// raises for input it cannot take.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::orbit {

struct ElementSet {
    std::string name;  // empty when the file gives none
    std::uint32_t catalogueNumber = 0;
    // The epoch in days since 1949 December 31, 0 h UTC (the propagator's
    // own origin, so that its sidereal time and lunar-solar terms need no
    // other date).
    double epochDays = 0;
    double meanMotion = 0;         // revolutions per day
    double eccentricity = 0;       // 0 up to 1
    double inclination = 0;        // degrees, 0 to 180
    double ascendingNode = 0;      // degrees, 0 up to 360
    double argumentOfPerigee = 0;  // degrees, 0 up to 360
    double meanAnomaly = 0;        // degrees, 0 up to 360
    double bstar = 0;              // drag term, per Earth radius
    double meanMotionDot = 0;      // half the first derivative, revolutions per day squared
    double meanMotionDdot = 0;     // a sixth of the second derivative, revolutions per day cubed
};

// Input that cannot be read as element sets: what() names the file and the
// line (or the OMM field) and says what is wrong there.
class ElementsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vorn::orbit

namespace vorn::orbit {

enum class ElementField {
    MeanMotion,
    Eccentricity,
    Inclination,
    AscendingNode,
    ArgumentOfPerigee,
    MeanAnomaly,
};

// The range a field's value must lie in, in words ("0 to 180 degrees"), when
// it lies outside; empty when it lies within.
std::string_view RangeFault(ElementField field, double value);

}  // namespace vorn::orbit
