// The chart's layout with a stand-in for the font: the axes, the marks, the
// labels and the lists under the plot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chart/chart_layout.hpp"

namespace vorn {
namespace {

using ::testing::HasSubstr;

// Every character as wide as 0.6 of the size; what counts is that the layout
// takes its boxes from the measure.
TextExtent FakeMeasure(std::string_view text, const TextStyle& style) {
    return TextExtent{0.6 * style.size * static_cast<double>(text.size()), 0.8 * style.size,
                      0.2 * style.size};
}

SkyPoint Point(std::string name, float longitude, float elevation, float trueAzimuth) {
    return SkyPoint{ChartSlot{std::move(name), longitude}, LookAngles{elevation, 0}, trueAzimuth};
}

std::string AllText(const ChartLayout& chart) {
    std::string all;
    for (const ChartText& text : chart.texts) all += text.text + "\n";
    return all;
}

TEST(ChartAxes, AzimuthAcrossElevationUpCentredOnTheEquatorsSide) {
    ChartAxes north{Box{100, 50, 400, 180}, 180};
    EXPECT_DOUBLE_EQ(north.XOf(180), 300);
    EXPECT_DOUBLE_EQ(north.XOf(80), 100);
    EXPECT_DOUBLE_EQ(north.XOf(280), 500);
    EXPECT_DOUBLE_EQ(north.XOf(90), 120);  // east on the left, looking south
    EXPECT_DOUBLE_EQ(north.YOf(0), 230);
    EXPECT_DOUBLE_EQ(north.YOf(90), 50);
    EXPECT_DOUBLE_EQ(north.YOf(45), 140);

    ChartAxes south{Box{100, 50, 400, 180}, 0};
    EXPECT_DOUBLE_EQ(south.XOf(0), 300);
    EXPECT_DOUBLE_EQ(south.XOf(350), 280);  // across north without a jump
    EXPECT_DOUBLE_EQ(south.XOf(10), 320);
    EXPECT_DOUBLE_EQ(south.XOf(270), 120);  // west on the left, looking north
}

TEST(LayOutChart, PointsStandAtTheirAnglesAndThoseBelowTheHorizonAreListed) {
    ChartRequest request;
    request.site = Site{"Somewhere", 40.5f, 79.9f, 6.5f};
    SkyView view;
    view.equatorBearing = 179.99f;
    view.satellites = {Point("HIGH", 80, 43.0f, 182.0f), Point("LOW", 120, 2.5f, 250.0f),
                       Point("GONE", 150, -3.0f, 262.0f), Point("AWAY", 10, -0.01f, 95.0f)};
    view.arc = {{97, 0}, {180, 43.2f}, {263, 0}};
    const ChartLayout chart = LayOutChart(request, view, FakeMeasure);

    EXPECT_DOUBLE_EQ(chart.axes.centre, 180);
    ASSERT_EQ(chart.satellites.size(), 2u);
    const ChartAxes& axes = chart.axes;
    EXPECT_DOUBLE_EQ(chart.satellites[0].at.x, axes.XOf(182));
    EXPECT_DOUBLE_EQ(chart.satellites[0].at.y, axes.YOf(43));
    EXPECT_DOUBLE_EQ(chart.satellites[1].at.x, axes.XOf(250));
    EXPECT_DOUBLE_EQ(chart.satellites[1].at.y, axes.YOf(2.5));
    for (const SatelliteMark& mark : chart.satellites) {
        EXPECT_TRUE(mark.labelled);
        // The text sits inside its box.
        EXPECT_GT(mark.label.origin.x, mark.label.box.x);
        EXPECT_LT(mark.label.origin.x + FakeMeasure(mark.label.text, mark.label.style).width,
                  mark.label.box.Right());
        EXPECT_GT(mark.label.origin.y, mark.label.box.y);
        EXPECT_LT(mark.label.origin.y, mark.label.box.Bottom());
    }
    EXPECT_EQ(chart.satellites[0].label.text, "HIGH 80.0\u00b0W");
    ASSERT_EQ(chart.arc.size(), 3u);
    EXPECT_DOUBLE_EQ(chart.arc[1].y, axes.YOf(43.2f));

    const std::string all = AllText(chart);
    EXPECT_THAT(all, HasSubstr("Below the horizon: GONE 150.0\u00b0W, AWAY 10.0\u00b0W\n"));
    EXPECT_THAT(all, HasSubstr("Somewhere: latitude 40.50\u00b0 N, longitude 79.90\u00b0 W, "
                               "variation 6.50\u00b0 W\n"));
    EXPECT_THAT(all, ::testing::Not(HasSubstr("crowded")));
    EXPECT_DOUBLE_EQ(chart.width, 780);
    EXPECT_DOUBLE_EQ(chart.height, 540);
}

TEST(LayOutChart, TheCompassScaleIsTheTrueOneTurnedByTheVariation) {
    for (const float variation : {6.5f, -12.25f, 0.0f}) {
        SCOPED_TRACE(variation);
        ChartRequest request;
        request.site = Site{"X", -33.9f, 288.8f, variation};
        SkyView view;
        view.equatorBearing = 0.01f;
        const ChartLayout chart = LayOutChart(request, view, FakeMeasure);
        EXPECT_DOUBLE_EQ(chart.axes.centre, 0);
        ASSERT_EQ(chart.gridX.size(), 21u);  // every 10 degrees across 200
        EXPECT_DOUBLE_EQ(chart.gridX.front(), chart.axes.plot.x);
        EXPECT_DOUBLE_EQ(chart.gridX.back(), chart.axes.plot.Right());
        // A compass bearing B stands where the true azimuth is B - variation.
        const double perDegree = chart.axes.plot.width / ChartAxes::kSpan;
        ASSERT_GE(chart.compassTicks.size(), 20u);
        for (const double x : chart.compassTicks) {
            const double bearing = (x - chart.axes.plot.x) / perDegree - 100 + variation;
            EXPECT_NEAR(std::remainder(bearing, 10), 0, 1e-9) << x;
            EXPECT_GE(x, chart.axes.plot.x);
            EXPECT_LE(x, chart.axes.plot.Right());
        }
        // The compass points of the northern half, in their places.
        for (const auto& [letter, azimuth] : {std::pair{"W", 270.0}, {"N", 0.0}, {"E", 90.0}}) {
            const auto found =
                std::find_if(chart.texts.begin(), chart.texts.end(),
                             [letter = letter](const ChartText& t) { return t.text == letter; });
            ASSERT_NE(found, chart.texts.end()) << letter;
            EXPECT_DOUBLE_EQ(found->box.x + found->box.width / 2, chart.axes.XOf(azimuth));
        }
        EXPECT_EQ(std::count_if(chart.texts.begin(), chart.texts.end(),
                                [](const ChartText& t) { return t.text == "S"; }),
                  0);
    }
}

TEST(LayOutChart, LongListsMakeThePageTallerAndCrowdedLabelsAreListed) {
    ChartRequest request;
    request.site = Site{"Crowd", 40, 80, 0};
    request.variationSource = "WMM2025, 2026-12-25";
    SkyView view;
    for (int i = 0; i < 60; ++i) {
        view.satellites.push_back(Point("BELOW " + std::to_string(i), 200, -5, 300));
    }
    for (int i = 0; i < 60; ++i) {
        view.satellites.push_back(Point("SAME " + std::to_string(i), 80, 40, 180));
    }
    const ChartLayout chart = LayOutChart(request, view, FakeMeasure);
    const std::string all = AllText(chart);
    EXPECT_THAT(all, HasSubstr("variation 0.00\u00b0 (WMM2025, 2026-12-25)\n"));
    EXPECT_THAT(all, HasSubstr("Below the horizon: BELOW 0 200.0\u00b0W, BELOW 1 200.0\u00b0W"));
    EXPECT_THAT(all, HasSubstr("BELOW 59 200.0\u00b0W\n"));
    EXPECT_THAT(all, HasSubstr("Too crowded to label: "));
    std::size_t unlabelled = 0;
    for (const SatelliteMark& mark : chart.satellites) {
        if (mark.labelled) continue;
        ++unlabelled;
        EXPECT_THAT(all, ::testing::AnyOf(HasSubstr(mark.label.text + ","),
                                          HasSubstr(mark.label.text + "\n")));
    }
    EXPECT_GT(unlabelled, 0u);
    // Every line fits across the page, and the page holds the last one.
    double lowest = 0;
    for (const ChartText& text : chart.texts) {
        EXPECT_LE(text.box.Right(), chart.width) << text.text;
        lowest = std::max(lowest, text.box.Bottom());
    }
    EXPECT_GT(chart.height, 540);
    EXPECT_LE(lowest, chart.height);
}

}  // namespace
}  // namespace vorn
