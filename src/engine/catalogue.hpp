#pragma once
// The built-in list of geostationary Ku-band satellites, east to west.

#include <span>
#include <string>

namespace vorn {

// One slot: the built-in ones, or those a run is given in their place.
struct CatalogueEntry {
    float orbitLongitude = 0.0f;  // degrees west of Greenwich
    std::string name;             // as shown in the first column of both tables
};

// The 21 entries in their fixed order; the dialogue's tables show all of them.
std::span<const CatalogueEntry> Catalogue();

}  // namespace vorn
