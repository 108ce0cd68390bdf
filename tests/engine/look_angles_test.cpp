#include "engine/look_angles.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "failure/failure.hpp"
#include "engine/catalogue.hpp"
#include "support/pittsburgh.hpp"

namespace vorn {
namespace {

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
        EXPECT_EQ(angles.azimuth, static_cast<float>(180.0 + variation)) << variation;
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
        ASSERT_TRUE(endings[i].has_value()) << i;
        EXPECT_EQ(endings[i]->code, cases[i].code) << i;
    }
    // Azimuth step, elevation step and first step are three statements.
    EXPECT_EQ(endings[0]->where.offset, endings[1]->where.offset);
    EXPECT_NE(endings[0]->where.offset, endings[2]->where.offset);
    EXPECT_NE(endings[2]->where.offset, endings[3]->where.offset);
    EXPECT_NE(endings[0]->where.offset, endings[3]->where.offset);
    EXPECT_EQ(endings[3]->where.offset, endings[4]->where.offset);
}

}  // namespace
}  // namespace vorn
