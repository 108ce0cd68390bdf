// Random geosynchronous element sets (tests/data/make_geo_look_angles.py):
// the propagation against python3-sgp4's, the look angles against an
// independent computation from the same position.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/earth_frame.hpp"
#include "orbit/geosynchronous.hpp"
#include "orbit/sgp4.hpp"
#include "orbit/two_line_sets.hpp"

namespace vorn::orbit {
namespace {

std::vector<std::string> SplitComma(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

double AngleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(LookAnglesTest, GeosynchronousSetsMatchTheOracle) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/geo_look_angles.csv");
    ASSERT_TRUE(in) << "tests/data/geo_look_angles.csv";
    std::string line;
    std::getline(in, line);  // the header
    int cases = 0;
    while (std::getline(in, line)) {
        const auto f = SplitComma(line);
        ASSERT_EQ(f.size(), 12u) << line;
        SCOPED_TRACE(f[0]);
        const auto sets = ReadTwoLineSets(f[0] + "\n" + f[1] + "\n", "geo");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_TRUE(IsGeosynchronous(sets[0]));
        const double minutes = std::stod(f[2]);
        const double latitude = std::stod(f[3]);
        const double longitude = std::stod(f[4]);
        const double height = std::stod(f[5]);

        Sgp4 propagator(sets[0]);
        EXPECT_TRUE(propagator.DeepSpace());
        const StateVector state = propagator.At(minutes);
        ASSERT_EQ(state.error, Sgp4Error::None);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(state.position[i], std::stod(f[6 + i]), 1e-6);

        const double theta =
            GreenwichSiderealTime(sets[0].epochDays + minutes / 1440.0 + kJulianDayOfDay0);
        const Vector3 fixed = EarthFixed(state.position, theta);
        const LookFromSite look =
            LookAt(fixed, latitude, longitude, SiteOnEllipsoid(latitude, longitude, height));
        EXPECT_NEAR(look.elevation, std::stod(f[9]), 1e-6);
        EXPECT_NEAR(AngleDifference(look.azimuth, std::stod(f[10])), 0, 1e-6);
        EXPECT_GE(look.azimuth, 0);
        EXPECT_LT(look.azimuth, 360);
        EXPECT_NEAR(look.subLongitude, std::stod(f[11]), 1e-6);
        ++cases;
    }
    EXPECT_EQ(cases, 200);
}

// Known points: the sidereal time at J2000.0 and a day later (IAU-82), and a
// site on the ellipsoid at the equator and at the pole.
TEST(LookAnglesTest, SiderealTimeAndEllipsoid) {
    constexpr double degree = 3.14159265358979323846 / 180;
    EXPECT_NEAR(GreenwichSiderealTime(2451545.0) / degree, 280.46061837, 1e-7);
    EXPECT_NEAR(GreenwichSiderealTime(2451546.0) / degree, 280.46061837 + 0.98564736629, 1e-6);
    const Vector3 equator = SiteOnEllipsoid(0, 90, 0);
    EXPECT_NEAR(equator[0], 0, 1e-9);
    EXPECT_NEAR(equator[1], 6378.137, 1e-9);
    const Vector3 pole = SiteOnEllipsoid(90, 0, 1);
    EXPECT_NEAR(pole[2], 6356.752314245 + 1, 1e-6);
    EXPECT_NEAR(pole[0], 0, 1e-9);
}

// A satellite straight overhead and one due south at the horizon's height,
// from a site on the equator, and the azimuth kept within 0 up to 360 just
// west of north.
TEST(LookAnglesTest, DirectionsFromTheSite) {
    const Vector3 site = SiteOnEllipsoid(0, 0, 0);
    const LookFromSite overhead = LookAt({42164, 0, 0}, 0, 0, site);
    EXPECT_NEAR(overhead.elevation, 90, 1e-9);
    EXPECT_NEAR(overhead.range, 42164 - 6378.137, 1e-9);
    EXPECT_NEAR(overhead.subLongitude, 0, 1e-12);
    const LookFromSite south = LookAt({6378.137, 0, -1000}, 0, 0, site);
    EXPECT_NEAR(south.elevation, 0, 1e-9);
    EXPECT_NEAR(south.azimuth, 180, 1e-9);
    const LookFromSite westOfNorth = LookAt({6378.137, -1e-9, 1000}, 0, 0, site);
    EXPECT_GT(westOfNorth.azimuth, 359.9);
    EXPECT_LT(westOfNorth.azimuth, 360);
    const LookFromSite east = LookAt({42164 * std::cos(0.5), 42164 * std::sin(0.5), 0}, 0, 0, site);
    EXPECT_NEAR(east.azimuth, 90, 1e-9);
    EXPECT_NEAR(east.subLongitude, 0.5 * 180 / 3.14159265358979323846, 1e-9);
}

}  // namespace
}  // namespace vorn::orbit
