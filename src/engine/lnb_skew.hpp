#pragma once
// The LNB skew: how far the feed must be turned about the line of sight so
// that it lines up with the satellite's linear polarisation.

#include "engine/site.hpp"

namespace vorn {

// The skew in degrees, in -90 to 90: atan(sin dW / tan latitude), dW being
// the satellite's longitude west minus the site's. This is the angle of the
// polarisation as an operator states it (in the co-polar frame of an antenna
// aimed at the Earth's centre), seen from the site. Positive means the LNB is
// turned clockwise as seen from behind the dish looking at the satellite: a
// satellite west of a site in the northern hemisphere has a positive skew,
// and the sign turns over south of the equator. On the equator, where the
// ratio has no finite value, the skew is 90 (a quarter turn either way is the
// same position), or 0 under the slot. Only the latitude and longitude of the
// site count; never a negative zero.
float LnbSkew(const Site& site, float satelliteLongitude);

}  // namespace vorn
