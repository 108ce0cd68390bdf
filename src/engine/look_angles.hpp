#pragma once
// Elevation and azimuth of one geostationary satellite seen from the site.

#include <optional>

#include "engine/site.hpp"

namespace vorn {

// The azimuth is the true bearing from the site to the point under the
// satellite, clockwise from north in 0 to 360, plus the magnetic variation
// (the sum not reduced). Pure; ends the run through FailRun on an arithmetic
// fault (a latitude of 0 divides by zero in the azimuth, a site on the
// equator under the satellite in the elevation; an angle beyond 2^31 radians
// is an illegal function call).
LookAngles ComputeLookAngles(const Site& site, float satelliteLongitude);

// The look angles from a form that holds at every site, for where
// ComputeLookAngles divides by zero: the site and the satellite as vectors
// (the same spherical Earth and orbit radius), the bearing by atan2 in the
// site's east-north-up frame, in 0 to 360, the elevation from the same
// vectors. A satellite within 0.005 degree of straight up or down has no
// bearing: no azimuth. The azimuth, when there is one, has the magnetic
// variation added, the sum not reduced, as there. Pure; never fails.
struct VectorLookAngles {
    float elevation = 0.0f;
    std::optional<float> azimuth;
};
VectorLookAngles ComputeVectorLookAngles(const Site& site, float satelliteLongitude);

// The angles of the table and the chart: ComputeLookAngles' own digits, and
// where its arithmetic divides by zero (a site on the equator, a slot at the
// zenith or the antipode) those of ComputeVectorLookAngles. Its other
// faults end the run as there.
VectorLookAngles ComputeTableLookAngles(const Site& site, float satelliteLongitude);

}  // namespace vorn
