#pragma once
// The dish itself: how wide its beam is, what an inclinometer on an offset
// dish reads, and where a motorised polar mount turns to reach a satellite.

#include <array>
#include <cstdint>

namespace vorn {

// The half-power beamwidth in degrees of a parabolic dish of `diameter`
// metres at `frequency` GHz: 70 wavelengths over the diameter.
double HalfPowerBeamwidth(double diameter, double frequency);

// The dish a reading assumes when none is given: 0.6 m at the middle of the
// Ku downlink band.
inline constexpr double kDefaultDishDiameter = 0.6;
inline constexpr double kDefaultFrequency = 11.7;

// What an inclinometer laid on the face of an offset-fed dish reads, in
// degrees back from vertical: the elevation less the maker's offset angle
// (a face standing vertical aims at the offset angle above the horizon).
double InclinometerReading(double elevation, double offset);

// A polar mount's motor angle for a satellite, in degrees, east of south
// positive (west negative): the satellite's hour angle seen from the site,
// atan(r sin dL / (r cos dL - a cos latitude)), dL being the satellite's
// longitude less the site's (east positive), r the geostationary radius and
// a the Earth's equatorial radius.
double MotorAngle(double latitude, double siteLongitudeEast, double satelliteLongitudeEast);

// The five bytes of the motor's "go to angle" command as a receiver sends
// them: E0 31 6E, then the direction (high nibble E east, D west) and the
// angle's sixteenths of a degree in the twelve bits after it.
std::array<std::uint8_t, 5> MotorGotoCommand(double motorAngle);

}  // namespace vorn
