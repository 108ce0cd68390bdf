#pragma once
// Elevation and azimuth of one geostationary satellite seen from the site.

#include "engine/site.hpp"

namespace vorn {

// The azimuth is the true bearing from the site to the point under the
// satellite, clockwise from north in 0 to 360, plus the magnetic variation
// (the sum not reduced). Pure; ends the run through FailRun on an arithmetic
// fault (a latitude of 0 divides by zero in the azimuth, a site on the
// equator under the satellite in the elevation; an angle beyond 2^31 radians
// is an illegal function call).
LookAngles ComputeLookAngles(const Site& site, float satelliteLongitude);

}  // namespace vorn
