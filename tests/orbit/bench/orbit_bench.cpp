// Benchmark of the orbit room, not a test (tests/orbit/bench/run.sh runs it
// beside satellite.js):
//   vorn_orbit_bench read FILE...
//     reads the files and keeps the geosynchronous sets, as a run does;
//   vorn_orbit_bench propagate FILE MINUTES STEP
//     propagates every set of FILE from its epoch over MINUTES in steps of
//     STEP, as satellite_bench.mjs does with the same sets.
// Each prints what it did and its own time in milliseconds; the sum of the
// positions' radii shows that both computed the same.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "orbit/element_file.hpp"
#include "orbit/geosynchronous.hpp"
#include "orbit/sgp4.hpp"

using namespace vorn::orbit;

namespace {

std::vector<ElementSet> Read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened\n", name);
        std::exit(1);
    }
    return ReadElementFile(in, name);
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

}  // namespace

int main(int argc, char** argv) try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "read" && argc > 2) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t sets = 0, kept = 0, leftOut = 0;
        for (int i = 2; i < argc; ++i) {
            auto all = Read(argv[i]);
            sets += all.size();
            const GeosynchronousSets split = KeepGeosynchronous(std::move(all));
            kept += split.kept.size();
            leftOut += split.leftOut;
        }
        std::printf("read %zu sets, kept %zu geosynchronous, left out %zu: %.1f ms\n", sets, kept,
                    leftOut, Milliseconds(start));
        return 0;
    }
    if (mode == "propagate" && argc == 5) {
        const auto sets = Read(argv[2]);
        const double minutes = std::atof(argv[3]);
        const double step = std::atof(argv[4]);
        const auto start = std::chrono::steady_clock::now();
        double radii = 0;
        std::size_t states = 0, errors = 0;
        for (const ElementSet& set : sets) {
            Sgp4 propagator(set);
            for (double t = 0; t <= minutes; t += step) {
                const StateVector s = propagator.At(t);
                ++states;
                if (s.error != Sgp4Error::None) {
                    ++errors;
                    continue;
                }
                radii += std::sqrt(s.position[0] * s.position[0] + s.position[1] * s.position[1] +
                                   s.position[2] * s.position[2]);
            }
        }
        std::printf("propagated %zu sets to %zu states (%zu errors), radii %.6f km: %.1f ms\n",
                    sets.size(), states, errors, radii, Milliseconds(start));
        return 0;
    }
    std::fprintf(stderr, "usage: %s read FILE... | propagate FILE MINUTES STEP\n", argv[0]);
    return 2;
} catch (const ElementsError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
