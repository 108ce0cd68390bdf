#pragma once
// The coefficients of the World Magnetic Model 2025, built into the program
// from NOAA's WMM.COF when the program is built (cmake/wmm_coefficients.cmake
// writes the table), so that nothing is read at run time.

#include <span>
#include <string_view>

namespace vorn {

// One line of the file: degree n, order m, the main field g and h in nT at
// the epoch and their secular variation dg and dh in nT per year.
struct SphericalHarmonicTerm {
    int n;
    int m;
    double g;
    double h;
    double dg;
    double dh;
};

struct MagneticModelCoefficients {
    std::string_view name;      // "WMM-2025", as the file's header has it
    double epoch;               // decimal year of g and h
    std::string_view released;  // the header's release date, MM/DD/YYYY
    int maxDegree;
    std::span<const SphericalHarmonicTerm> terms;  // n = 1..maxDegree, m = 0..n, in that order
};

const MagneticModelCoefficients& WorldMagneticModel2025();

}  // namespace vorn
