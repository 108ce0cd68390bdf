#include "dish/beam.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(BeamTest, HalfPowerBeamwidthIsSeventyWavelengthsOverTheDiameter) {
    EXPECT_NEAR(HalfPowerBeamwidth(kDefaultDishDiameter, kDefaultFrequency), 2.98938, 1e-5);
    EXPECT_NEAR(HalfPowerBeamwidth(1.2, 12.5), 1.39903, 1e-5);
    EXPECT_NEAR(HalfPowerBeamwidth(2.4, 4.0), 2.18599, 1e-5);
}

TEST(BeamTest, InclinometerReadsTheElevationLessTheOffset) {
    EXPECT_DOUBLE_EQ(InclinometerReading(35.5, 22.3), 13.2);
    EXPECT_DOUBLE_EQ(InclinometerReading(10.0, 26.0), -16.0);  // the face tips forward
    EXPECT_DOUBLE_EQ(InclinometerReading(41.0, 0.0), 41.0);    // a prime-focus dish
}

TEST(BeamTest, MotorAngleAndItsGotoCommand) {
    // Expected angles from atan(r sin dL / (r cos dL - a cos lat)) worked
    // out apart, r 42,164 km, a 6,378.137 km; the command's last two bytes
    // are the direction's nibble and the sixteenths of a degree.
    const struct {
        const char* what;
        double latitude, siteEast, satelliteEast, angle;
        std::uint8_t high, low;
    } cases[] = {
        {"Belfast to 19.2 E", 54.597, -5.930, 19.2, 27.4448, 0xE1, 0xB7},
        {"Pittsburgh to 101 W", 40.5, -79.917, -101.0, -23.7369, 0xD1, 0x7C},
        {"Sydney to 156 E", -33.87, 151.21, 156.0, 5.4769, 0xE0, 0x58},
        {"due south", 40.5, -79.917, -79.917, 0.0, 0xE0, 0x00},
        {"London to 30 W", 51.5, -0.1, -30.0, -32.8261, 0xD2, 0x0D},
        {"across the antimeridian", 35.0, 170.0, -170.0, 22.7461, 0xE1, 0x6C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double angle = MotorAngle(c.latitude, c.siteEast, c.satelliteEast);
        EXPECT_NEAR(angle, c.angle, 5e-5);
        const auto command = MotorGotoCommand(angle);
        EXPECT_EQ(command[0], 0xE0);
        EXPECT_EQ(command[1], 0x31);
        EXPECT_EQ(command[2], 0x6E);
        EXPECT_EQ(command[3], c.high);
        EXPECT_EQ(command[4], c.low);
    }
}

}  // namespace
}  // namespace vorn
