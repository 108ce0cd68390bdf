#pragma once
// What the element-set fuzz targets check of a reader's outcome: a message
// that starts with the file's name, or sets whose every field lies in its
// range and which the propagator takes without a crash or a number that is
// not finite.

#include <cmath>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "orbit/element_set.hpp"
#include "orbit/sgp4.hpp"

inline constexpr const char* kFuzzFileName = "fuzz.txt";

inline void CheckSets(const std::vector<vorn::orbit::ElementSet>& sets) {
    using vorn::orbit::ElementField;
    using vorn::orbit::RangeFault;
    for (const vorn::orbit::ElementSet& set : sets) {
        VORN_FUZZ_CHECK(RangeFault(ElementField::MeanMotion, set.meanMotion).empty());
        VORN_FUZZ_CHECK(RangeFault(ElementField::Eccentricity, set.eccentricity).empty());
        VORN_FUZZ_CHECK(RangeFault(ElementField::Inclination, set.inclination).empty());
        VORN_FUZZ_CHECK(RangeFault(ElementField::AscendingNode, set.ascendingNode).empty());
        VORN_FUZZ_CHECK(RangeFault(ElementField::MeanAnomaly, set.meanAnomaly).empty());
        VORN_FUZZ_CHECK(std::isfinite(set.epochDays) && std::isfinite(set.bstar) &&
                        std::isfinite(set.meanMotionDot) && std::isfinite(set.meanMotionDdot));
        vorn::orbit::Sgp4 propagator(set);
        for (double minutes : {0.0, 1440.0, -720.0}) {
            const auto state = propagator.At(minutes);
            if (state.error != vorn::orbit::Sgp4Error::None) continue;
            for (int i = 0; i < 3; ++i) {
                VORN_FUZZ_CHECK(std::isfinite(state.position[i]) &&
                                std::isfinite(state.velocity[i]));
            }
        }
    }
}

template <class Reader>
void CheckReader(Reader read, const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CheckSets(read(text, kFuzzFileName));
    } catch (const vorn::orbit::ElementsError& error) {
        VORN_FUZZ_CHECK(std::string(error.what()).rfind(std::string(kFuzzFileName) + ": ", 0) == 0);
    }
}
