// The chart's marks of what stands between the signal and the dish: the
// horizon's outline in either view, the sun's path in pieces above the
// horizon and within the strip, and the blocked satellites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_layout.hpp"

namespace vorn {
namespace {

TextExtent FakeMeasure(std::string_view text, const TextStyle& style) {
    return TextExtent{0.6 * style.size * static_cast<double>(text.size()), 0.8 * style.size,
                      0.2 * style.size};
}

void ExpectAt(const Spot& spot, const Spot& expected) {
    EXPECT_DOUBLE_EQ(spot.x, expected.x);
    EXPECT_DOUBLE_EQ(spot.y, expected.y);
}

// 30 degrees from 150 to 210, below the plain horizon across north (drawn
// at 0), nothing elsewhere.
std::vector<double> Horizon() {
    std::vector<double> horizon(360, 0.0);
    for (int azimuth = 150; azimuth <= 210; ++azimuth) horizon[azimuth] = 30;
    for (int azimuth : {350, 355, 0, 5, 10}) horizon[azimuth] = -5;
    return horizon;
}

SkyView TwoSatellites() {
    SkyView view;
    view.equatorBearing = 180;
    view.satellites = {SkyPoint{ChartSlot{"CLEAR", 70}, LookAngles{40, 0}, 140},
                       SkyPoint{ChartSlot{"BEHIND", 80}, LookAngles{28, 0}, 185}};
    view.arc = {{97, 0}, {180, 43.2f}, {263, 0}};
    return view;
}

TEST(SignalMarksTest, TheStripShadesTheHorizonAndDrawsTheSunWhereItIsUp) {
    ChartRequest request;
    request.site = Site{"Somewhere", 40.5f, 79.9f, 0.0f};
    request.view = ChartView::Strip;
    request.horizon = Horizon();
    request.blocked = {false, true};
    // Rising, up, setting; then up again across north, from one edge of the
    // strip to the other, which is no line across it.
    request.sunPath = {{100, -1}, {120, 10}, {180, 30}, {240, 10}, {260, -2}, {350, 5}, {10, 5}};
    const ChartLayout chart = LayOutChart(request, TwoSatellites(), FakeMeasure);
    const ChartAxes& axes = chart.axes;

    // From the left edge (80) to the right (280) along the top, then back
    // along the bottom.
    ASSERT_EQ(chart.horizonShade.size(), 203u);
    ExpectAt(chart.horizonShade[0], axes.At(80, 0));
    ExpectAt(chart.horizonShade[70], axes.At(150, 30));
    ExpectAt(chart.horizonShade[130], axes.At(210, 30));
    ExpectAt(chart.horizonShade[131], axes.At(211, 0));
    ExpectAt(chart.horizonShade[201], axes.At(280, 0));
    ExpectAt(chart.horizonShade[202], axes.At(80, 0));

    ASSERT_EQ(chart.sunPath.size(), 1u);
    ASSERT_EQ(chart.sunPath[0].size(), 3u);
    ExpectAt(chart.sunPath[0][1], axes.At(180, 30));

    ASSERT_EQ(chart.satellites.size(), 2u);
    EXPECT_FALSE(chart.satellites[0].blocked);
    EXPECT_TRUE(chart.satellites[1].blocked);
}

TEST(SignalMarksTest, ThePolarViewShadesAllRoundAndNothingIsMarkedUnasked) {
    ChartRequest request;
    request.site = Site{"Quito", -0.18f, 78.47f, 0.0f};
    request.view = ChartView::Polar;
    request.horizon = Horizon();
    request.sunPath = {{350, 5}, {10, 5}};  // across north: one piece in this view
    const ChartLayout chart = LayOutChart(request, TwoSatellites(), FakeMeasure);
    ASSERT_EQ(chart.horizonShade.size(), 360u);
    ExpectAt(chart.horizonShade[180], chart.axes.At(180, 30));
    ExpectAt(chart.horizonShade[0], chart.axes.At(0, 0));
    ASSERT_EQ(chart.sunPath.size(), 1u);
    EXPECT_EQ(chart.sunPath[0].size(), 2u);

    request.horizon.clear();
    request.sunPath.clear();
    const ChartLayout plain = LayOutChart(request, TwoSatellites(), FakeMeasure);
    EXPECT_TRUE(plain.horizonShade.empty());
    EXPECT_TRUE(plain.sunPath.empty());
    for (const SatelliteMark& mark : plain.satellites) EXPECT_FALSE(mark.blocked);
}

}  // namespace
}  // namespace vorn
