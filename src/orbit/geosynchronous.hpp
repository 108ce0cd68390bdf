#pragma once
// The geosynchronous objects among a catalogue's element sets.

#include <cstddef>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// A period within 1% of a sidereal day and an eccentricity below 0.01.
bool IsGeosynchronous(const ElementSet& set);

struct GeosynchronousSets {
    std::vector<ElementSet> kept;
    std::size_t leftOut = 0;  // the sets of other orbits, only counted
};

// The geosynchronous sets in their order; the others are counted alone,
// whatever their elements would give when propagated.
GeosynchronousSets KeepGeosynchronous(std::vector<ElementSet> sets);

}  // namespace vorn::orbit
