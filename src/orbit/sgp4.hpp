#pragma once
// The SGP4 propagator with its deep-space part (SDP4), for the mean elements
// of a two-line set or an OMM record: position and velocity in the true
// equator, mean equinox frame (TEME) at minutes from the element set's epoch.
// Built from Spacetrack Report No. 3 (Hoots and Roehrich, 1980) as revised by
// Vallado, Crawford, Hujsak and Kelso ("Revisiting Spacetrack Report #3",
// AIAA 2006-6753), with the WGS-72 constants the element sets are fitted with.

#include <array>
#include <string_view>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// Why the propagation fails; the values are the propagator's error codes.
enum class Sgp4Error {
    None = 0,
    MeanEccentricity = 1,       // the mean eccentricity leaves 0 up to 1
    MeanMotion = 2,             // the mean motion falls to zero or below
    PerturbedEccentricity = 3,  // the eccentricity with the lunar-solar terms leaves 0 to 1
    SemiLatusRectum = 4,        // the orbit's semi-latus rectum is below zero
    Decayed = 6,                // the satellite is below the Earth's surface
    NotFinite = 7,              // no finite position (a drag term far beyond a real one)
};

// A few words for a message: "the satellite has decayed".
std::string_view Sgp4ErrorText(Sgp4Error error);

struct StateVector {
    Sgp4Error error = Sgp4Error::None;
    std::array<double, 3> position{};  // km, TEME
    std::array<double, 3> velocity{};  // km/s, TEME
};

class Sgp4 {
public:
    explicit Sgp4(const ElementSet& elements);

    // The state at `minutes` after the epoch (negative before it). The
    // resonance integrator keeps its last step, so a later call on the same
    // side of the epoch goes on from there; the result is the same as from
    // the epoch.
    StateVector At(double minutes);

    // The error at the epoch itself (None for a set that propagates there).
    Sgp4Error InitialError() const { return initialError_; }
    bool DeepSpace() const { return deepSpace_; }

private:
    void InitDeepSpace(double sinio, double cosio, double eccsq);
    void DeepSecular(double t, double& em, double& argpm, double& inclm, double& mm, double& nodem,
                     double& nm);
    void DeepPeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                      double& mp) const;

    // Elements at the epoch (radians, radians per minute, Earth radii).
    double epoch_ = 0, bstar_ = 0, ecco_ = 0, argpo_ = 0, inclo_ = 0, mo_ = 0, no_ = 0, nodeo_ = 0;
    // Near-Earth coefficients.
    bool simple_ = false;
    bool deepSpace_ = false;
    double aycof_ = 0, con41_ = 0, cc1_ = 0, cc4_ = 0, cc5_ = 0, d2_ = 0, d3_ = 0, d4_ = 0,
           delmo_ = 0, eta_ = 0, argpdot_ = 0, omgcof_ = 0, sinmao_ = 0, t2cof_ = 0, t3cof_ = 0,
           t4cof_ = 0, t5cof_ = 0, x1mth2_ = 0, x7thm1_ = 0, mdot_ = 0, nodedot_ = 0, xlcof_ = 0,
           xmcof_ = 0, nodecf_ = 0, gsto_ = 0;
    // Deep-space coefficients: lunar-solar periodics, secular rates, and the
    // resonance terms with their integrator's state.
    double e3_ = 0, ee2_ = 0, se2_ = 0, se3_ = 0, sgh2_ = 0, sgh3_ = 0, sgh4_ = 0, sh2_ = 0,
           sh3_ = 0, si2_ = 0, si3_ = 0, sl2_ = 0, sl3_ = 0, sl4_ = 0, xgh2_ = 0, xgh3_ = 0,
           xgh4_ = 0, xh2_ = 0, xh3_ = 0, xi2_ = 0, xi3_ = 0, xl2_ = 0, xl3_ = 0, xl4_ = 0,
           zmol_ = 0, zmos_ = 0;
    double dedt_ = 0, didt_ = 0, dmdt_ = 0, dnodt_ = 0, domdt_ = 0;
    int resonance_ = 0;  // 0 none, 1 one day, 2 half a day
    double d2201_ = 0, d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0, d4422_ = 0, d5220_ = 0,
           d5232_ = 0, d5421_ = 0, d5433_ = 0, del1_ = 0, del2_ = 0, del3_ = 0, xfact_ = 0,
           xlamo_ = 0;
    double atime_ = 0, xli_ = 0, xni_ = 0;
    Sgp4Error initialError_ = Sgp4Error::None;
};

}  // namespace vorn::orbit
