#pragma once
// The slots of a run from the command line: the built-in catalogue, or the
// satellites of --satellite NAME=LONGITUDE in its place.

#include <string>
#include <variant>
#include <vector>

#include "engine/catalogue.hpp"
#include "flow/site_options.hpp"

namespace vorn {

// Each value is a name, "=", and the orbit longitude: a decimal number of
// degrees west (a minus sign for east), or its magnitude followed by W or E
// (either case; "Galaxy 19=97W", "Astra 1=19.2E"), at most 360 degrees either
// way. The longitude is the float nearest to the decimal, as the catalogue's
// slots are. The name is what stands before the last "=", 1 to 255 bytes
// without control characters. No values give the built-in catalogue.
std::variant<std::vector<CatalogueEntry>, SiteOptionError> ReadSatelliteOptions(
    const std::vector<std::string>& values);

}  // namespace vorn
