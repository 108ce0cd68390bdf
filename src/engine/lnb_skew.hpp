#pragma once
// The LNB skew: how far the feed must be turned about the line of sight so
// that it lines up with the satellite's linear polarisation.

#include "engine/site.hpp"

namespace vorn {

// Earth as a sphere of its mean radius, the satellite on the geostationary
// orbit over the equator at its slot.
inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kGeostationaryRadiusKm = 42164.0;

// The skew in degrees, in (-90, 90]: the angle between the satellite's
// equatorial (horizontal) polarisation, as it arrives at the site, and the
// site's horizontal, both in the plane facing the line of sight. Positive
// means the LNB is turned clockwise as seen from behind the dish looking at
// the satellite: a satellite west of a site in the northern hemisphere has a
// positive skew. Only the latitude and longitude of the site count.
float LnbSkew(const Site& site, float satelliteLongitude);

}  // namespace vorn
