/*
 * Tests two ways of working out a satellite's azimuth and elevation from a site. ComputeLookAngles
 * is checked against worked figures, against TrueBearing over random sites, and for the RunEnding
 * it throws where its arithmetic breaks down. ComputeVectorLookAngles is then held to it where it
 * has an answer, and to separate formulas at sites where it has none. Longitudes are degrees west,
 * so negative ones lie east, and the computed azimuths include the site's magnetic variation.
 */
#include "engine/look_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "failure/failure.hpp"
#include "engine/catalogue.hpp"
#include "support/pittsburgh.hpp"

namespace vorn {
namespace {

// The angles are dropped, since what counts is whether the computation ends early. An empty result
// means it ran through; an exception of another type passes on to the calling test.
std::optional<RunEnding> EndingOf(const Site& site, float satellite) {
    try {
        ComputeLookAngles(site, satellite);
    } catch (const RunEnding& ending) {
        return ending;
    }
    return std::nullopt;
}

TEST(LookAnglesTest, WorkedExampleFacesTheRightWay) {
    // Azimuths west of south for satellites west of the site (S > LON).
    struct Case {
        float satellite;
        // Left empty, the elevation goes unchecked and the row tests the azimuth alone.
        std::optional<double> elevation;
        double azimuth;
    };
    const Case cases[] = {
        {85.0f, 42.88, 194.30},
        {77.0f, std::nullopt, 182.01},
        {69.0f, std::nullopt, 169.96},
        {128.0f, 22.50, 246.26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.satellite);
        const LookAngles angles = ComputeLookAngles(Pittsburgh(), c.satellite);
        if (c.elevation) {
            EXPECT_NEAR(angles.elevation, *c.elevation, 0.005);
        }
        EXPECT_NEAR(angles.azimuth, c.azimuth, 0.005);
    }
}

TEST(LookAnglesTest, SatelliteOnTheSiteMeridianIsDueSouthPlusVariation) {
    for (const float variation : {6.5f, -12.25f, 0.0f, 0.1f}) {
        Site site = Pittsburgh();
        site.longitude = 101.0f;
        site.magneticVariation = variation;
        const LookAngles angles = ComputeLookAngles(site, 101.0f);
        // Compared exactly, not within a tolerance: the sum is formed in double and rounded once
        // to float, so with 0.1f an answer one bit off would fail.
        EXPECT_EQ(angles.azimuth, static_cast<float>(180.0 + variation)) << variation;
    }
}

// The bearing from the site to the sub-satellite point, clockwise from north
// in [0, 360), worked out in double precision from the great circle.
double TrueBearing(double latitude, double siteWest, double satelliteWest) {
    const double radian = std::numbers::pi / 180.0;
    // West longitudes are positive, so the site's minus the satellite's counts eastward: a site at
    // 80 W and a slot at 70 W give +10 degrees.
    const double east = (siteWest - satelliteWest) * radian;  // the slot east of the site
    // The usual great-circle bearing with the target's latitude set to 0, which removes the term
    // in the cosine of the site's latitude. Using atan2 keeps the quadrant, so slots more than 90
    // degrees away need no special case.
    const double bearing =
        std::atan2(std::sin(east), -std::sin(latitude * radian) * std::cos(east)) / radian;
    // atan2 gives -180 to 180 degrees; a negative bearing such as -60 becomes 300.
    return bearing < 0 ? bearing + 360.0 : bearing;
}

TEST(LookAnglesTest, AzimuthIsTheTrueBearingOnEitherHalfOfTheCompass) {
    struct Case {
        const char* where;
        float latitude, siteWest, satellite;
        double azimuth;  // true, without variation
    };
    const Case cases[] = {
        {"south, slot west, north-north-west", -27.0f, 61.0f, 69.0f, 342.80},
        {"south, slot east, north-north-east", -27.0f, 61.0f, 41.0f, 38.72},
        {"north, slot east, more than 90 away", 40.5f, 0.0f, -128.0f, 63.10},
        {"north, slot west, more than 90 away", 40.5f, 0.0f, 128.0f, 296.90},
        {"south, slot west, more than 90 away", -40.5f, 0.0f, 128.0f, 243.10},
        {"south, slot east, more than 90 away", -60.0f, 10.0f, -130.0f, 135.90},
        {"north, slot west, within 90", 40.5f, 79.9166667f, 128.0f, 239.76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Site site;
        site.latitude = c.latitude;
        site.longitude = c.siteWest;
        for (const float variation : {0.0f, 6.5f, -14.0f}) {
            site.magneticVariation = variation;
            const LookAngles angles = ComputeLookAngles(site, c.satellite);
            // A plain difference is enough because no row crosses north with these variations: the
            // extremes are 342.80 + 6.5 = 349.30 and 38.72 - 14 = 24.72.
            EXPECT_NEAR(angles.azimuth - variation, c.azimuth, 0.005) << variation;
        }
        // Ties TrueBearing to the same written figures, since the test over the whole globe relies
        // on it as the reference.
        EXPECT_NEAR(TrueBearing(c.latitude, c.siteWest, c.satellite), c.azimuth, 0.005);
    }

    // South of the equator a slot on the site's meridian is due north.
    Site south;
    south.latitude = -33.0f;
    south.longitude = 101.0f;
    EXPECT_EQ(ComputeLookAngles(south, 101.0f).azimuth, 0.0f);
    // -0.0 compares equal to 0.0, so the check above would let it through; the sign bit tells them
    // apart.
    EXPECT_FALSE(std::signbit(ComputeLookAngles(south, 101.0f).azimuth));
    south.magneticVariation = 6.5f;
    EXPECT_EQ(ComputeLookAngles(south, 101.0f).azimuth, 6.5f);
}

TEST(LookAnglesTest, AzimuthIsTheTrueBearingOverTheWholeGlobe) {
    // The fixed seed makes a failing site come up again on the next run with the same library.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-360.0f, 360.0f),
        slot(-180.0f, 180.0f);
    for (int i = 0; i < 100000; ++i) {
        Site site;
        site.latitude = latitude(random);
        site.longitude = longitude(random);
        const float satellite = slot(random);
        // On the equator ComputeLookAngles throws a division by zero, which would end this test.
        if (site.latitude == 0.0f) continue;
        const LookAngles angles = ComputeLookAngles(site, satellite);
        ASSERT_GE(angles.azimuth, 0.0f);
        // 360 itself is allowed: a bearing a hair below it rounds to 360 as a float.
        ASSERT_LE(angles.azimuth, 360.0f);
        const double expected = TrueBearing(site.latitude, site.longitude, satellite);
        // remainder brings the difference into -180 to 180, so that 0.001 and 359.995 are 0.006
        // apart and not 359.994.
        ASSERT_NEAR(std::remainder(angles.azimuth - expected, 360.0), 0.0, 0.011)
            << site.latitude << " N, " << site.longitude << " W, slot " << satellite << " W";
    }
}

TEST(LookAnglesTest, SatelliteBelowTheHorizonKeepsItsNegativeElevation) {
    Site site;
    site.latitude = 70.0f;
    site.longitude = 60.0f;
    const LookAngles angles = ComputeLookAngles(site, 128.0f);
    EXPECT_NEAR(angles.elevation, -1.3293, 0.0001);
    EXPECT_GT(angles.azimuth, 180.0f);  // west of south, not reduced
    EXPECT_LT(angles.azimuth, 270.0f);
}

TEST(LookAnglesTest, ArithmeticFaultsEndTheRunAtTheirStep) {
    struct Case {
        float latitude;
        float longitude;
        FailureCode code;
    };
    const float firstSlot = Catalogue().front().orbitLongitude;
    // The limit of 2^31 radians is about 1.23e11 degrees, and 2e11 degrees is about 3.5e9 radians,
    // well beyond it. The third row puts the site on the equator at the slot's own longitude.
    const Case cases[] = {
        // The sine of the latitude divides the azimuth term.
        {0.0f, Pittsburgh().longitude, FailureCode::DivisionByZero},
        {-0.0f, Pittsburgh().longitude, FailureCode::DivisionByZero},
        // On the equator under the satellite the root in the elevation is 0.
        {0.0f, firstSlot, FailureCode::DivisionByZero},
        // Beyond 2^31 radians in the first cosine.
        {40.0f, 2e11f, FailureCode::IllegalFunctionCall},
        {2e11f, 79.0f, FailureCode::IllegalFunctionCall},
    };
    std::optional<RunEnding> endings[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Site site = Pittsburgh();
        site.latitude = cases[i].latitude;
        site.longitude = cases[i].longitude;
        endings[i] = EndingOf(site, firstSlot);
        // Must be fatal, because the next line and the comparisons after the loop dereference the
        // ending.
        ASSERT_TRUE(endings[i].has_value()) << i;
        EXPECT_EQ(endings[i]->code, cases[i].code) << i;
    }
    // Azimuth step, elevation step and first step are three statements.
    EXPECT_EQ(endings[0]->where.offset, endings[1]->where.offset);
    EXPECT_NE(endings[0]->where.offset, endings[2]->where.offset);
    EXPECT_NE(endings[2]->where.offset, endings[3]->where.offset);
    EXPECT_NE(endings[0]->where.offset, endings[3]->where.offset);
    // A longitude and a latitude out of range both fail in the first statement, so their offsets
    // agree.
    EXPECT_EQ(endings[3]->where.offset, endings[4]->where.offset);
}

// The form without singularities gives the dialogue's figures wherever the
// dialogue has them, across the globe, both halves of the compass and below
// the horizon included.
TEST(LookAnglesTest, TheVectorFormAgreesWithTheDialoguesForm) {
    std::mt19937 random(26);
    std::uniform_real_distribution<float> latitude(-89.0f, 89.0f), longitude(-360.0f, 360.0f),
        slot(-180.0f, 180.0f), variation(-30.0f, 30.0f);
    for (int i = 0; i < 100000; ++i) {
        Site site;
        site.latitude = latitude(random);
        site.longitude = longitude(random);
        site.magneticVariation = variation(random);
        const float satellite = slot(random);
        // Sites where the dialogue's form fails have no figure to compare with; the next test
        // covers such sites with other formulas.
        if (EndingOf(site, satellite)) continue;
        const LookAngles expected = ComputeLookAngles(site, satellite);
        const VectorLookAngles angles = ComputeVectorLookAngles(site, satellite);
        // The elevation is checked before the steep sites are skipped, so it is tested there as
        // well.
        ASSERT_NEAR(angles.elevation, expected.elevation, 0.002)
            << site.latitude << " N, " << site.longitude << " W, slot " << satellite << " W";
        if (std::fabs(expected.elevation) > 89.9f) continue;  // the bearing is steep there
        ASSERT_TRUE(angles.azimuth.has_value());
        ASSERT_NEAR(std::remainder(*angles.azimuth - expected.azimuth, 360.0), 0.0, 0.011)
            << site.latitude << " N, " << site.longitude << " W, slot " << satellite << " W";
    }
}

// Where the dialogue divides by zero: the elevation from the textbook form
// (the central angle, then the satellite's height over the site's horizon),
// the bearing from the great circle, and none straight up or down.
TEST(LookAnglesTest, TheVectorFormHoldsOnTheEquatorAtTheZenithAndAtTheAntipode) {
    // No bearing is expected within 0.005 degree of the point under the slot or at its antipode.
    // The rows at 0.004 and 0.01 degree lie on the two sides of that limit.
    const struct {
        const char* name;
        float latitude, longitude, satellite;
        std::optional<double> bearing;
    } cases[] = {
        {"on the equator, slot to the east", 0.0f, 79.92f, 69.0f, 90.0},
        {"on the equator, slot to the west", -0.0f, 79.92f, 128.0f, 270.0},
        {"under the slot", 0.0f, 69.0f, 69.0f, std::nullopt},
        {"under the slot, within 0.005 degree", 0.004f, 69.0f, 69.0f, std::nullopt},
        {"north of the slot, beyond 0.005 degree", 0.01f, 69.0f, 69.0f, 180.0},
        {"south of the slot", -0.01f, 69.0f, 69.0f, 0.0},
        {"at the antipode", 0.0f, -111.0f, 69.0f, std::nullopt},
        {"a hair north of the antipode", 0.01f, -83.0f, 97.0f, 0.0},
    };
    const double radian = std::numbers::pi / 180.0, orbit = 6.616666666;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.latitude = c.latitude;
        site.longitude = c.longitude;
        site.magneticVariation = 6.5f;
        // Keeps the rows to sites where ComputeLookAngles fails. Even 0.01 degree from the slot's
        // foot is such a site: the cosine of that angle, about 1 - 1.5e-8, is 1 as a float.
        ASSERT_TRUE(EndingOf(site, c.satellite).has_value()) << "a singular site";
        const double central = std::acos(std::cos(c.latitude * radian) *
                                         std::cos((c.satellite - c.longitude) * radian));
        // atan2 needs no division by the sine of the central angle: under the slot that angle is 0
        // and the elevation comes out as 90, at the antipode as -90.
        const double elevation =
            std::atan2(std::cos(central) - 1.0 / orbit, std::sin(central)) / radian;
        const VectorLookAngles angles = ComputeVectorLookAngles(site, c.satellite);
        EXPECT_NEAR(angles.elevation, elevation, 0.0005);
        ASSERT_EQ(angles.azimuth.has_value(), c.bearing.has_value());
        if (c.bearing) {
            EXPECT_NEAR(*angles.azimuth, *c.bearing + 6.5, 0.0005);
            // Checks the table's own bearing. For the last row TrueBearing gives a value just
            // under 360 where the table says 0, and remainder makes the two meet.
            EXPECT_NEAR(
                std::remainder(*c.bearing - TrueBearing(c.latitude, c.longitude, c.satellite), 360),
                0.0, 0.0005);
        }
    }
}

}  // namespace
}  // namespace vorn
