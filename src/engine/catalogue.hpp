#pragma once
// The built-in list of geostationary Ku-band satellites, east to west.

#include <span>
#include <string_view>

namespace vorn {

struct CatalogueEntry {
    float orbitLongitude;   // degrees west of Greenwich
    std::string_view name;  // as shown in the first column of both tables
};

// The 21 entries in their fixed order; every table shows all of them.
std::span<const CatalogueEntry> Catalogue();

}  // namespace vorn
