/*
 * Checks how a horizon made of obstacles and profiles gives an elevation for an azimuth, and how
 * far a satellite clears it. Take and Profile turn text into the parsed types and report a parse
 * failure to the running test; the tests put the results into a Horizon for HorizonElevation and
 * Clearance. The last test calls the two readers directly, because there the error is the wanted
 * result.
 */
#include "dish/horizon.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

Obstacle Take(std::string_view text) {
    const auto read = ReadObstacle(text);
    const auto* obstacle = std::get_if<Obstacle>(&read);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. On a
    // parse failure the test is marked failed and goes on with a default Obstacle.
    EXPECT_NE(obstacle, nullptr) << text;
    return obstacle ? *obstacle : Obstacle{};
}

HorizonProfile Profile(std::string_view text) {
    const auto read = ReadHorizonProfile(text);
    const auto* profile = std::get_if<HorizonProfile>(&read);
    EXPECT_NE(profile, nullptr) << (profile ? "" : std::get<HorizonError>(read).why);
    return profile ? *profile : HorizonProfile{};
}

TEST(HorizonTest, ObstaclesAcrossNorthAtTheEndsAndByHeightAndDistance) {
    Horizon horizon;
    horizon.obstacles = {Take("350-10:20"), Take("90-180:12@30"), Take("100-120:30")};
    // An obstacle given as height@distance stands at the arctangent of their ratio: 12 at 30 gives
    // atan(0.4) = 21.80141 degrees. The ends belong to the sector, so 10.0 is covered by 350-10
    // and 10.5 is not.
    const struct {
        double azimuth;
        std::optional<double> elevation;
    } cases[] = {
        {0.0, 20.0},   {360.0, 20.0},     {355.0, 20.0},    {10.0, 20.0},
        {10.5, {}},    {349.9, {}},       {90.0, 21.80141}, {150.0, 21.80141},
        {110.0, 30.0}, {180.0, 21.80141}, {200.0, {}},
    };
    // At 110 two obstacles overlap: the higher counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.azimuth);
        const auto elevation = HorizonElevation(horizon, c.azimuth);
        ASSERT_EQ(elevation.has_value(), c.elevation.has_value());
        if (elevation) {
            EXPECT_NEAR(*elevation, *c.elevation, 1e-5);
        }
    }
    Horizon whole;
    whole.obstacles = {Take("0-360:5")};
    EXPECT_EQ(HorizonElevation(whole, 123.0), 5.0);
    EXPECT_EQ(HorizonElevation(whole, 360.0), 5.0);
}

TEST(HorizonTest, ClearanceIsTheElevationAboveTheHorizonLessHalfTheBeam) {
    Horizon horizon;
    horizon.obstacles = {Take("200-220:25")};
    EXPECT_DOUBLE_EQ(Clearance(horizon, 30.0, 210.0, 0.0), 5.0);
    // The last argument is taken off whole, 30 - 25 - 1.5 = 3.5, so a caller passes the beam
    // already halved.
    EXPECT_DOUBLE_EQ(Clearance(horizon, 30.0, 210.0, 1.5), 3.5);
    EXPECT_DOUBLE_EQ(Clearance(horizon, 20.0, 210.0, 0.0), -5.0);
    EXPECT_DOUBLE_EQ(Clearance(horizon, 20.0, 230.0, 0.0), 20.0);  // nothing there
    // An empty horizon counts as 0 degrees: -3 - 0 - 1 = -4.
    EXPECT_DOUBLE_EQ(Clearance(Horizon{}, -3.0, 230.0, 1.0), -4.0);
}

TEST(HorizonTest, ProfileIsStraightBetweenPointsAndRoundThroughNorth) {
    // In any order, blank- or comma-separated, with comments and CR LF.
    Horizon horizon;
    horizon.profiles = {Profile("# az el\r\n90 10\r\n\r\n270,20\r\n0, 4\n180\t30\n")};
    const struct {
        double azimuth, elevation;
    } cases[] = {
        {0.0, 4.0},    {45.0, 7.0},  {90.0, 10.0},  {135.0, 20.0},
        {315.0, 12.0}, {360.0, 4.0}, {225.0, 25.0},
    };
    for (const auto& c : cases) {
        // 315 lies halfway from 270 to north, where the point at 0 serves as 360: (20 + 4) / 2 =
        // 12.
        EXPECT_NEAR(*HorizonElevation(horizon, c.azimuth), c.elevation, 1e-9) << c.azimuth;
    }
    // Points that leave a gap across north are joined through it.
    Horizon gap;
    gap.profiles = {Profile("100 10\n300 30\n")};
    // From 300 through north to 100 is 160 degrees, and 0 lies 60 along the way: 30 - 7.5 = 22.5.
    EXPECT_NEAR(*HorizonElevation(gap, 0.0), 30.0 - 20.0 * 60.0 / 160.0, 1e-9);
    EXPECT_NEAR(*HorizonElevation(gap, 200.0), 20.0, 1e-9);
    // With an obstacle too, the higher of the two.
    gap.obstacles = {Take("190-210:25")};
    EXPECT_NEAR(*HorizonElevation(gap, 200.0), 25.0, 1e-9);
    EXPECT_NEAR(*HorizonElevation(gap, 280.0), 28.0, 1e-9);
}

TEST(HorizonTest, RefusesMalformedObstaclesAndProfiles) {
    for (const char* bad :
         {"", "10-20", "10:20", "a-20:5", "10-361:5", "-5-20:5", "10-20:91", "10-20:x",
          "10-20:12@0", "10-20:12@-3", "10-20:@30", "10-20:nan", "10-20:inf", "10-20:+5"}) {
        EXPECT_TRUE(std::holds_alternative<HorizonError>(ReadObstacle(bad))) << bad;
    }
    const struct {
        const char* text;
        const char* why;
    } profiles[] = {
        {"", "no points"},
        {"# only a comment\n", "no points"},
        {"10 5\n20\n", "line 2: expected an azimuth and an elevation"},
        {"10 5\n20 5 7\n", "line 2: expected an azimuth and an elevation"},
        {"400 5\n", "line 1: the azimuth must be a number from 0 to 360"},
        {"10 5\n\n20 95\n", "line 3: the elevation must be a number from -90 to 90"},
        {"10,,5\n", "line 1: expected an azimuth and an elevation"},
        {"ten 5\n", "line 1: the azimuth must be a number from 0 to 360"},
    };
    for (const auto& p : profiles) {
        const auto read = ReadHorizonProfile(p.text);
        ASSERT_TRUE(std::holds_alternative<HorizonError>(read)) << p.text;
        EXPECT_EQ(std::get<HorizonError>(read).why, p.why);
    }
}

}  // namespace
}  // namespace vorn
