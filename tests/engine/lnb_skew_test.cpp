/*
 * Checks the LNB skew against worked angles on both hemispheres, on either side of the satellite
 * and at the edges of the formula. Longitudes count west as positive, so a satellite west of the
 * site has the larger number. The sign of the skew flips with the side and again with the
 * hemisphere.
 */
#include "engine/lnb_skew.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/pittsburgh.hpp"

namespace vorn {
namespace {

float Skew(float latitude, float siteWest, float satelliteWest) {
    Site site;
    site.latitude = latitude;
    site.longitude = siteWest;
    return LnbSkew(site, satelliteWest);
}

// First row: sin 60 / tan 40.5 = 0.8660 / 0.8541 = 1.014, whose arctangent is 45.40. At 120 apart
// the sine is the same, and so is the skew.
TEST(LnbSkewTest, EachHemisphereSideAndDistance) {
    // atan(sin dW / tan latitude); at 90 apart it is 90 - |latitude|, at 30
    // apart on latitude 45 atan(1/2).
    const struct {
        const char* what;
        float latitude, siteWest, satelliteWest;
        double skew;
    } cases[] = {
        {"north, 60 west", 40.5f, 80.0f, 140.0f, 45.40},
        {"north, 60 east", 40.5f, 80.0f, 20.0f, -45.40},
        {"south, 60 west", -40.5f, 80.0f, 140.0f, -45.40},
        {"south, 60 east", -40.5f, 80.0f, 20.0f, 45.40},
        {"north, 90 west", 40.5f, 80.0f, 170.0f, 49.50},
        {"north, 90 east", 40.5f, 80.0f, -10.0f, -49.50},
        {"south, 90 west", -40.5f, 80.0f, 170.0f, -49.50},
        {"south, 90 east", -40.5f, 80.0f, -10.0f, 49.50},
        {"north, 30 west", 45.0f, 80.0f, 110.0f, 26.57},
        {"north, 120 west", 40.5f, 80.0f, 200.0f, 45.40},
        {"across Greenwich", 51.5f, 0.5f, -30.0f, -21.98},
        {"near the pole", 89.9f, 0.0f, 60.0f, 0.09},
        {"near the equator", 0.01f, 0.0f, 60.0f, 89.99},
        {"north, 0 apart", 40.5f, 80.0f, 80.0f, 0.0},
        {"south, 0 apart", -33.0f, 80.0f, 80.0f, 0.0},
    };
    for (const auto& c : cases) {
        const float skew = Skew(c.latitude, c.siteWest, c.satelliteWest);
        EXPECT_NEAR(skew, c.skew, 0.005) << c.what;
        EXPECT_GE(skew, -90.0f) << c.what;
        EXPECT_LE(skew, 90.0f) << c.what;
        // EXPECT_NEAR takes -0.0 for 0.0, so the sign bit is tested separately; south of the
        // equator a zero sine over a negative tangent would give -0.0.
        if (c.skew == 0.0) {
            EXPECT_FALSE(std::signbit(skew)) << c.what << ": a negative zero";
        }
    }
}

TEST(LnbSkewTest, TheEquatorIsAQuarterTurnAndTheVariationPlaysNoPart) {
    // The table never gets here (the azimuth divides by zero first), but the
    // value is still a position of the LNB.
    EXPECT_EQ(Skew(0.0f, 80.0f, 140.0f), 90.0f);
    // Neither the negative zero nor the satellite's place to the east turns this into -90.
    EXPECT_EQ(Skew(-0.0f, 80.0f, 20.0f), 90.0f);
    EXPECT_EQ(Skew(0.0f, 80.0f, 80.0f), 0.0f);

    Site site = Pittsburgh();
    EXPECT_NEAR(LnbSkew(site, 77.0f), -3.41, 0.005);
    EXPECT_NEAR(LnbSkew(site, 128.0f), 41.06, 0.005);
    const float before = LnbSkew(site, 128.0f);
    // The comparison is exact: changing the variation may not move even the last bit of the skew.
    site.magneticVariation = -20.0f;
    EXPECT_EQ(LnbSkew(site, 128.0f), before);
}

}  // namespace
}  // namespace vorn
