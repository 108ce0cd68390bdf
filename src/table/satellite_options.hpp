#pragma once
// The slots of a run from the command line: the built-in catalogue, or the
// satellites of --satellite NAME=LONGITUDE in its place.

#include <string>
#include <variant>
#include <vector>

#include "engine/catalogue.hpp"
#include "table/site_options.hpp"

namespace vorn {

// Each value is a name, "=", and the orbit longitude in plain decimal degrees
// west, read as an angle option is (ReadOptionAngle): a sign, or W or E after
// it in either case ("Galaxy 19=97W", "Astra 1KR=19.2E"), at most 360 degrees
// either way, degrees alone. The name is what stands before the last "=", not
// empty, taken as --site's name is (`utf8` as there). No values give the
// built-in catalogue.
std::variant<std::vector<CatalogueEntry>, SiteOptionError> ReadSatelliteOptions(
    const std::vector<std::string>& values, bool utf8);

}  // namespace vorn
