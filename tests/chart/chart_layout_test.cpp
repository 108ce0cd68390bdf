// The chart's layout with a stand-in for the font: the axes, the marks, the
// labels and the lists under the plot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "chart/chart_layout.hpp"

namespace vorn {
namespace {

using ::testing::HasSubstr;

// Every character as wide as 0.6 of the size; what counts is that the layout
// takes its boxes from the measure.
TextExtent FakeMeasure(std::string_view text, const TextStyle& style) {
    // The count is of bytes, so a degree sign, two bytes in UTF-8, measures as two characters. Ten
    // bytes at size 10 are 60 wide.
    return TextExtent{0.6 * style.size * static_cast<double>(text.size()), 0.8 * style.size,
                      0.2 * style.size};
}

// Longitudes count west as positive, as the expected labels show. The second look angle is 0 for
// every point, so a point's direction comes from `trueAzimuth`.
SkyPoint Point(std::string name, float longitude, float elevation, float trueAzimuth) {
    return SkyPoint{ChartSlot{std::move(name), longitude}, LookAngles{elevation, 0}, trueAzimuth};
}

std::string AllText(const ChartLayout& chart) {
    std::string all;
    // The line end after each text lets a test ask for "...\n" and so prove that the text stops
    // there.
    for (const ChartText& text : chart.texts) all += text.text + "\n";
    return all;
}

// The box gives 400 units to 200 degrees of azimuth and 180 units to 90 degrees of elevation, so
// both scales have 2 units to the degree. Azimuth 90 is 90 degrees left of the centre: 300 - 180 =
// 120. Elevation 45 is 90 units above the bottom edge: 230 - 90 = 140.
TEST(ChartAxes, AzimuthAcrossElevationUpCentredOnTheEquatorsSide) {
    ChartAxes north{Box{100, 50, 400, 180}, 180};
    EXPECT_DOUBLE_EQ(north.XOf(180), 300);
    EXPECT_DOUBLE_EQ(north.XOf(80), 100);
    EXPECT_DOUBLE_EQ(north.XOf(280), 500);
    EXPECT_DOUBLE_EQ(north.XOf(90), 120);  // east on the left, looking south
    EXPECT_DOUBLE_EQ(north.YOf(0), 230);
    EXPECT_DOUBLE_EQ(north.YOf(90), 50);
    EXPECT_DOUBLE_EQ(north.YOf(45), 140);

    // With the centre at 0, azimuth 350 has to count as -10, which gives 300 - 20 = 280 and not a
    // place far to the right.
    ChartAxes south{Box{100, 50, 400, 180}, 0};
    EXPECT_DOUBLE_EQ(south.XOf(0), 300);
    EXPECT_DOUBLE_EQ(south.XOf(350), 280);  // across north without a jump
    EXPECT_DOUBLE_EQ(south.XOf(10), 320);
    EXPECT_DOUBLE_EQ(south.XOf(270), 120);  // west on the left, looking north
}

// The distance from the middle is radius x (90 - elevation) / 90. At elevation 60 that is 180 x 30
// / 90 = 60, so due west stands at x = 300 - 60 = 240. Azimuth 360 has to give the same direction
// as 0.
TEST(ChartAxes, ThePolarViewHasTheZenithInTheMiddleAndNorthUp) {
    ChartAxes polar;
    polar.view = ChartView::Polar;
    polar.middle = Spot{300, 200};
    polar.radius = 180;
    const struct {
        double azimuth, elevation, x, y;
    } cases[] = {
        {123, 90, 300, 200},  // the zenith, whatever the azimuth
        {0, 0, 300, 20},      // north up, on the horizon
        {90, 0, 480, 200},    // east on the right
        {180, 45, 300, 290},  // south down, half way in
        {270, 60, 240, 200},  // west on the left
        {360, 30, 300, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.azimuth);
        const Spot at = polar.At(c.azimuth, c.elevation);
        // A tolerance is needed because sines and cosines of whole right angles do not come out as
        // exact zeros.
        EXPECT_NEAR(at.x, c.x, 1e-9);
        EXPECT_NEAR(at.y, c.y, 1e-9);
    }
    ChartAxes strip{Box{100, 50, 400, 180}, 180};
    // In the strip view At has to agree with XOf and YOf, so callers can use At for either view.
    EXPECT_DOUBLE_EQ(strip.At(80, 45).x, strip.XOf(80));
    EXPECT_DOUBLE_EQ(strip.At(80, 45).y, strip.YOf(45));
}

// The latitudes 14.9 south and 15.1 north bracket the limit from both sides of the equator. The
// last two cases ask for the view that the latitude alone would not give, so they fail if the
// request is ignored.
TEST(ViewOf, PolarWithinFifteenDegreesOfTheEquatorUnlessAsked) {
    const struct {
        float latitude;
        std::optional<ChartView> asked;
        ChartView view;
    } cases[] = {
        {0.05f, std::nullopt, ChartView::Polar},     {-14.9f, std::nullopt, ChartView::Polar},
        {15.1f, std::nullopt, ChartView::Strip},     {-61.2f, std::nullopt, ChartView::Strip},
        {-0.1f, ChartView::Strip, ChartView::Strip}, {40.5f, ChartView::Polar, ChartView::Polar},
    };
    for (const auto& c : cases) {
        ChartRequest request;
        request.site.latitude = c.latitude;
        request.view = c.asked;
        EXPECT_EQ(ViewOf(request), c.view) << c.latitude;
    }
}

// No two texts of the layout overlap, and each lies on the page.
void ExpectTextsApart(const ChartLayout& chart) {
    for (std::size_t i = 0; i < chart.texts.size(); ++i) {
        const ChartText& a = chart.texts[i];
        EXPECT_GE(a.box.x, 0) << a.text;
        EXPECT_GE(a.box.y, 0) << a.text;
        EXPECT_LE(a.box.Right(), chart.width) << a.text;
        EXPECT_LE(a.box.Bottom(), chart.height) << a.text;
        // Starting at i + 1 meets each pair once and keeps a text from being compared with itself.
        for (std::size_t j = i + 1; j < chart.texts.size(); ++j) {
            EXPECT_FALSE(Overlap(a.box, chart.texts[j].box))
                << "'" << a.text << "' meets '" << chart.texts[j].text << "'";
        }
        for (const SatelliteMark& mark : chart.satellites) {
            // A mark without a label has no box on the plot to collide with; its name belongs in
            // the list under the plot.
            if (mark.labelled) {
                EXPECT_FALSE(Overlap(a.box, mark.label.box)) << a.text;
            }
        }
    }
}

// A font as wide as the page's real one, or wider: the captions beside the
// scales reach the first figures.
TextExtent WideMeasure(std::string_view text, const TextStyle& style) {
    // A quarter wider than FakeMeasure, with the same heights, so only the horizontal room gets
    // tighter.
    return TextExtent{0.75 * style.size * static_cast<double>(text.size()), 0.8 * style.size,
                      0.2 * style.size};
}

// Two views, three latitudes and five variations make 30 layouts. The variation matters because it
// shifts the compass figures along their scale, and so decides which of them come near the
// captions and the edges.
TEST(LayOutChart, NoTextsMeetInEitherViewAtAnyVariation) {
    for (const ChartView view : {ChartView::Strip, ChartView::Polar}) {
        for (const float latitude : {40.5f, -33.5f, -0.1f}) {
            for (const float variation : {0.0f, 20.0f, -40.0f, 6.5f, 173.0f}) {
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(view) << " " << latitude << " " << variation);
                ChartRequest request;
                request.site = Site{"Site", latitude, 80, variation};
                // Asking for the view outright gives the polar one at 40.5 degrees and the strip
                // at -0.1, which the latitude alone would not choose.
                request.view = view;
                SkyView sky;
                sky.satellites = {Point("A", 60, 30, 120), Point("B", 100, 60, 200),
                                  Point("C", 90, 85, 10)};
                const ChartLayout chart = LayOutChart(request, sky, WideMeasure);
                ExpectTextsApart(chart);
                // The three points stand far apart, so each must find room for its label;
                // otherwise the overlap check could pass simply because labels were dropped.
                for (const SatelliteMark& mark : chart.satellites) EXPECT_TRUE(mark.labelled);
            }
        }
    }
}

// No view is asked for, so the polar one follows from the latitude of -0.22. Of the three points
// the one at elevation -20 gets no mark, and the other two keep the order they were given in.
TEST(LayOutChart, PolarPointsAndTheArcStandAtTheirAngles) {
    ChartRequest request;
    request.site = Site{"Quito", -0.22f, 78.5f, -2.0f};
    SkyView view;
    view.satellites = {Point("HIGH", 77, 88.2f, 79.8f), Point("WEST", 116.8f, 45.6f, 270.3f),
                       Point("GONE", 10, -20, 95)};
    view.arc = {{90, 0}, {0.5f, 89.8f}, {270, 0}};
    const ChartLayout chart = LayOutChart(request, view, FakeMeasure);
    ASSERT_EQ(chart.axes.view, ChartView::Polar);
    ASSERT_EQ(chart.satellites.size(), 2u);
    EXPECT_EQ(chart.satellites[0].at.x, chart.axes.At(79.8f, 88.2f).x);
    EXPECT_EQ(chart.satellites[1].at.y, chart.axes.At(270.3f, 45.6f).y);
    // Elevation 45.6 lies 44.4 degrees from the zenith. The formula treats the point as due west;
    // the 0.3 degrees it is off shorten the distance by only about one part in 70,000, well inside
    // the tolerance.
    EXPECT_NEAR(chart.satellites[1].at.x, chart.axes.middle.x - chart.axes.radius * 44.4 / 90, 0.1);
    ASSERT_EQ(chart.arc.size(), 3u);
    // The arc starts at azimuth 90 on the horizon, which is the rim of the circle due east.
    EXPECT_NEAR(chart.arc[0].x, chart.axes.middle.x + chart.axes.radius, 1e-9);
    EXPECT_EQ(chart.rings.size(), 9u);  // every 10 degrees, the horizon too
    EXPECT_EQ(chart.spokes.size(), 12u);
    EXPECT_EQ(chart.compassMarks.size(), 36u);
    EXPECT_THAT(AllText(chart), HasSubstr("Below the horizon: GONE 10.0\u00b0W\n"));
}

// The accented letters end the name, so they are the first to go, and the shortened title ends in
// a plain x before the ellipsis. The coordinates after it must survive whole, since only the name
// may give way.
TEST(LayOutChart, LongNamesAreCutShortAndTheSiteKeepsItsFigures) {
    ChartRequest request;
    request.site = Site{std::string(240, 'x') + "\u00e9\u00e9\u00e9", 40.5f, 79.9f, 6.5f};
    SkyView view;
    const std::string longName(300, 'n');
    // One point above the horizon and one below share the long name, so both the label on the plot
    // and the entry in the list have to be shortened, each keeping its longitude.
    view.satellites = {Point(longName, 97, 40, 180), Point(longName, 19.2f, -15, 90)};
    const ChartLayout chart = LayOutChart(request, view, FakeMeasure);
    const std::string& title = chart.texts.front().text;
    EXPECT_THAT(title, ::testing::EndsWith("x\u2026: latitude 40.50\u00b0 N, longitude "
                                           "79.90\u00b0 W, variation 6.50\u00b0 W"));
    EXPECT_LE(chart.texts.front().box.Right(), chart.width - 16);
    ASSERT_EQ(chart.satellites.size(), 1u);
    EXPECT_TRUE(chart.satellites[0].labelled);
    EXPECT_THAT(chart.satellites[0].label.text, ::testing::EndsWith("n\u2026 97.0\u00b0W"));
    EXPECT_THAT(AllText(chart), HasSubstr("n\u2026 19.2\u00b0W\n"));
    ExpectTextsApart(chart);
    // A name is cut between its characters, never within one.
    request.site.city.clear();
    // The name is now 300 bytes of two-byte letters. A cut inside one would leave half a letter
    // before the ellipsis, and the match on a whole letter would fail.
    for (int i = 0; i < 150; ++i) request.site.city += "\u00e9";
    EXPECT_THAT(LayOutChart(request, view, FakeMeasure).texts.front().text,
                ::testing::EndsWith("\u00e9\u2026: latitude 40.50\u00b0 N, longitude "
                                    "79.90\u00b0 W, variation 6.50\u00b0 W"));
}

TEST(LayOutChart, PointsStandAtTheirAnglesAndThoseBelowTheHorizonAreListed) {
    ChartRequest request;
    request.site = Site{"Somewhere", 40.5f, 79.9f, 6.5f};
    SkyView view;
    // Slightly off due south on purpose: the axes must still be centred on exactly 180.
    view.equatorBearing = 179.99f;
    // AWAY is only a hundredth of a degree under the horizon and must already be listed, not
    // drawn.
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
        // Measuring the label again with the same function shows that the box was made from the
        // measure, with some room left on both sides.
        EXPECT_LT(mark.label.origin.x + FakeMeasure(mark.label.text, mark.label.style).width,
                  mark.label.box.Right());
        EXPECT_GT(mark.label.origin.y, mark.label.box.y);
        EXPECT_LT(mark.label.origin.y, mark.label.box.Bottom());
    }
    EXPECT_EQ(chart.satellites[0].label.text, "HIGH 80.0\u00b0W");
    ASSERT_EQ(chart.arc.size(), 3u);
    // The expected height starts from the same float as the input. A plain 43.2 differs from 43.2f
    // by far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(chart.arc[1].y, axes.YOf(43.2f));

    const std::string all = AllText(chart);
    // The list keeps the order of the input: GONE comes first although AWAY is nearer to the
    // horizon.
    EXPECT_THAT(all, HasSubstr("Below the horizon: GONE 150.0\u00b0W, AWAY 10.0\u00b0W\n"));
    EXPECT_THAT(all, HasSubstr("Somewhere: latitude 40.50\u00b0 N, longitude 79.90\u00b0 W, "
                               "variation 6.50\u00b0 W\n"));
    EXPECT_THAT(all, ::testing::Not(HasSubstr("crowded")));
    // The page size when the lists are short; the test of long lists expects a height above this
    // 540.
    EXPECT_DOUBLE_EQ(chart.width, 780);
    EXPECT_DOUBLE_EQ(chart.height, 540);
}

// The site lies in the south, so the plot is centred on north and runs from azimuth -100 to 100.
// Variations of either sign and of none move the compass ticks against the fixed true grid.
TEST(LayOutChart, TheCompassScaleIsTheTrueOneTurnedByTheVariation) {
    for (const float variation : {6.5f, -12.25f, 0.0f}) {
        SCOPED_TRACE(variation);
        ChartRequest request;
        request.site = Site{"X", -33.9f, 288.8f, variation};
        SkyView view;
        view.equatorBearing = 0.01f;
        const ChartLayout chart = LayOutChart(request, view, FakeMeasure);
        EXPECT_DOUBLE_EQ(chart.axes.centre, 0);
        // 200 degrees in steps of 10 make 20 gaps, and so 21 lines with both edges.
        ASSERT_EQ(chart.gridX.size(), 21u);  // every 10 degrees across 200
        EXPECT_DOUBLE_EQ(chart.gridX.front(), chart.axes.plot.x);
        EXPECT_DOUBLE_EQ(chart.gridX.back(), chart.axes.plot.Right());
        // A compass bearing B stands where the true azimuth is B - variation.
        const double perDegree = chart.axes.plot.width / ChartAxes::kSpan;
        // Variation 0 fits 21 ticks, -100 to 100. With 6.5 the bearings run from -93.5 to 106.5,
        // which holds only the 20 tens from -90 to 100.
        ASSERT_GE(chart.compassTicks.size(), 20u);
        for (const double x : chart.compassTicks) {
            // Works back from the tick's place to its bearing: the left edge is true azimuth -100,
            // and the variation, positive to the west, is added.
            const double bearing = (x - chart.axes.plot.x) / perDegree - 100 + variation;
            // std::remainder gives the distance to the nearest ten, so a rounding error just below
            // a multiple yields a tiny negative number and not almost 10.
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
            // The letter is centred on its azimuth, so the middle of its box is compared and not
            // its left edge.
            EXPECT_DOUBLE_EQ(found->box.x + found->box.width / 2, chart.axes.XOf(azimuth));
        }
        // South is 180 degrees from the centre, outside the 100 shown on either side.
        EXPECT_EQ(std::count_if(chart.texts.begin(), chart.texts.end(),
                                [](const ChartText& t) { return t.text == "S"; }),
                  0);
    }
}

// The first 60 points lie under the horizon and make the list long. The other 60 stand at one and
// the same spot, where there cannot be room for so many labels.
TEST(LayOutChart, LongListsMakeThePageTallerAndCrowdedLabelsAreListed) {
    ChartRequest request;
    request.site = Site{"Crowd", 40, 80, 0};
    // The source is printed in brackets after the variation, and a variation of zero carries no E
    // or W.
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
        // A mark keeps its label text even when it is not drawn. The comma or line end after it
        // shows that the entry is complete in the list.
        EXPECT_THAT(all, ::testing::AnyOf(HasSubstr(mark.label.text + ","),
                                          HasSubstr(mark.label.text + "\n")));
    }
    // Without this the loop above would prove nothing if every mark had found room for its label.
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
