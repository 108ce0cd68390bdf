#pragma once
// Elevation and azimuth of one geostationary satellite seen from the site.

#include "engine/site.hpp"

namespace vorn {

// Pure; ends the run through FailRun on an arithmetic fault (a latitude of 0
// divides by zero in the azimuth, a site on the equator under the satellite
// in the elevation; an angle beyond 2^31 radians is an illegal function call).
LookAngles ComputeLookAngles(const Site& site, float satelliteLongitude);

}  // namespace vorn
