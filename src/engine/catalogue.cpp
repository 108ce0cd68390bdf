#include "engine/catalogue.hpp"

#include <array>

namespace vorn {

// The slots are the nearest floats to the decimal values; 107.3f and the other
// fractional ones are therefore not exact, and all arithmetic starts from them.
std::span<const CatalogueEntry> Catalogue() {
    static const std::array<CatalogueEntry, 21> kCatalogue{{
        {69.0f, "SPACENET 2"},      {77.0f, "SBS-4"},       {81.0f, "SATCOM (RCA) K2"},
        {85.0f, "SATCOM (RCA) K1"}, {87.0f, "SPACENET 3"},  {91.0f, "GALAXY 7"},
        {93.0f, "GSTAR 3"},         {95.0f, "SBS-3"},       {97.0f, "SBS-2"},
        {99.0f, "SBS-6"},           {101.0f, "SPACENET 4"}, {103.0f, "GSTAR 1"},
        {105.0f, "GSTAR 4"},        {107.3f, "ANIK E2"},    {111.1f, "ANIK E1"},
        {113.5f, "MORELOS 1"},      {114.9f, "ANIK C3"},    {116.8f, "MORELOS 2"},
        {123.0f, "SBS-5"},          {125.0f, "GSTAR 2"},    {128.0f, "ASC 1"},
    }};
    return kCatalogue;
}

}  // namespace vorn
