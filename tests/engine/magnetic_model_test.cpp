/*
 * Checks the World Magnetic Model code against NOAA's published test values, and its built-in
 * coefficients, calendar rules and compass zones against fixed figures. NoaaPoints reads the table
 * from the test data folder, and each row is then fed to ComputeMagneticField. A date becomes a
 * decimal year before it enters the model, so DecimalYear and the span of valid days are tested
 * here as well.
 */
#include "engine/magnetic_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/magnetic_coefficients.hpp"

namespace vorn {
namespace {

// One row of NOAA's test table: D and I to 0.01 degree, the field in nT.
struct NoaaPoint {
    // Height is in kilometres and longitude is positive to the east, the opposite of the sites in
    // the look-angle code.
    double year, height, latitude, longitude;
    double declination, inclination, h, x, y, z, f;
};

// A file that cannot be opened yields an empty list rather than an error; the caller's check for
// 100 points catches that.
std::vector<NoaaPoint> NoaaPoints() {
    std::ifstream file(std::string(VORN_TEST_DATA) + "/wmm2025_test_values.csv");
    std::string line;
    std::getline(file, line);  // the header
    std::vector<NoaaPoint> points;
    while (std::getline(file, line)) {
        // Spaces in place of commas let the stream operators split the row by themselves.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        NoaaPoint p{};
        fields >> p.year >> p.height >> p.latitude >> p.longitude >> p.declination >>
            p.inclination >> p.h >> p.x >> p.y >> p.z >> p.f;
        // A row with a missing or unreadable number leaves the stream failed and is dropped, which
        // again shows up in the count.
        if (fields) points.push_back(p);
    }
    return points;
}

TEST(MagneticModelTest, EveryNoaaTestPoint) {
    const std::vector<NoaaPoint> points = NoaaPoints();
    ASSERT_EQ(points.size(), 100u);
    for (const NoaaPoint& p : points) {
        SCOPED_TRACE(::testing::Message()
                     << p.year << " " << p.height << " km " << p.latitude << " " << p.longitude);
        const MagneticField field = ComputeMagneticField(p.latitude, p.longitude, p.height, p.year);
        EXPECT_NEAR(field.declination, p.declination, 0.01);
        EXPECT_NEAR(field.inclination, p.inclination, 0.01);
        // The table's field values carry six decimals; the synthesis in
        // double precision agrees far below a thousandth of a nT.
        EXPECT_NEAR(field.horizontal, p.h, 1e-3);
        EXPECT_NEAR(field.north, p.x, 1e-3);
        EXPECT_NEAR(field.east, p.y, 1e-3);
        EXPECT_NEAR(field.down, p.z, 1e-3);
        EXPECT_NEAR(field.total, p.f, 1e-3);
    }
}

TEST(MagneticModelTest, CoefficientsBuiltInFromTheFile) {
    const MagneticModelCoefficients& model = WorldMagneticModel2025();
    EXPECT_EQ(model.name, "WMM-2025");
    EXPECT_EQ(model.epoch, 2025.0);
    EXPECT_EQ(model.released, "11/13/2024");
    // Degree n has the orders 0 to n, so degrees 1 to 12 give 2 + 3 + ... + 13 = 90 terms. The
    // first and last are then checked to catch a shifted or cut list.
    ASSERT_EQ(model.terms.size(), 90u);
    const SphericalHarmonicTerm& first = model.terms.front();
    EXPECT_EQ(first.n, 1);
    EXPECT_EQ(first.m, 0);
    EXPECT_EQ(first.g, -29351.8);
    EXPECT_EQ(first.dg, 12.0);
    const SphericalHarmonicTerm& last = model.terms.back();
    EXPECT_EQ(last.n, 12);
    EXPECT_EQ(last.m, 12);
    EXPECT_EQ(last.g, -0.7);
    EXPECT_EQ(last.dh, -0.1);
}

TEST(MagneticModelTest, DatesAndTheSpan) {
    EXPECT_EQ(DecimalYear({2025, 1, 1}), 2025.0);
    // The fraction is the whole days already past over the length of the year: January to June
    // have 181 days, and 1 July makes 182.
    EXPECT_EQ(DecimalYear({2025, 7, 2}), 2025.0 + 182.0 / 365.0);
    EXPECT_EQ(DecimalYear({2028, 12, 31}), 2028.0 + 365.0 / 366.0);  // a leap year
    EXPECT_EQ(MagneticModelFirstDay(), (CalendarDate{2025, 1, 1}));
    EXPECT_EQ(MagneticModelLastDay(), (CalendarDate{2029, 12, 31}));
    EXPECT_TRUE(InMagneticModelSpan({2025, 1, 1}));
    EXPECT_TRUE(InMagneticModelSpan({2029, 12, 31}));
    EXPECT_FALSE(InMagneticModelSpan({2024, 12, 31}));
    EXPECT_FALSE(InMagneticModelSpan({2030, 1, 1}));
    // Lies between the first and last day but does not exist, so the span test must also refuse
    // impossible dates.
    EXPECT_FALSE(InMagneticModelSpan({2026, 2, 29}));
    EXPECT_TRUE(IsCalendarDate({2028, 2, 29}));
    // A century year is a leap year only if 400 divides it, hence 2100 is not and 2000 is.
    EXPECT_FALSE(IsCalendarDate({2100, 2, 29}));
    EXPECT_TRUE(IsCalendarDate({2000, 2, 29}));
    EXPECT_FALSE(IsCalendarDate({2025, 4, 31}));
    EXPECT_FALSE(IsCalendarDate({2025, 13, 1}));
    EXPECT_FALSE(IsCalendarDate({2025, 0, 1}));
}

TEST(MagneticModelTest, CompassZones) {
    // Each limit belongs to the zone above it: 2000 nT is already Caution and 6000 nT already
    // Ordinary.
    EXPECT_EQ(CompassZoneOf(1999.9), CompassZone::Blackout);
    EXPECT_EQ(CompassZoneOf(2000.0), CompassZone::Caution);
    EXPECT_EQ(CompassZoneOf(5999.9), CompassZone::Caution);
    EXPECT_EQ(CompassZoneOf(6000.0), CompassZone::Ordinary);
    // NOAA's first point, near the north magnetic pole, is in the blackout zone.
    EXPECT_EQ(CompassZoneOf(ComputeMagneticField(89, -121, 28, 2025.0).horizontal),
              CompassZone::Blackout);
}

}  // namespace
}  // namespace vorn
