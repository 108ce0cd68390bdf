#pragma once
// The site the prompts suggest: 40 degrees 30 minutes north, 79 degrees 55
// minutes west, magnetic variation 6.5, stored as the site questions store it.

#include "engine/site.hpp"

namespace vorn {

inline Site Pittsburgh() {
    Site site;
    site.city = "Pittsburgh";
    site.latitude = 40.5f;
    site.longitude = static_cast<float>(79.0 + 55.0 / 60.0);
    site.magneticVariation = 6.5f;
    return site;
}

}  // namespace vorn
