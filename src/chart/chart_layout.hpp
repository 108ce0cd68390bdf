#pragma once
// The sky chart as positions on a page: the axes, where each point and word
// goes. Pure; the text's size comes from the caller's measure, so the same
// layout serves every drawing library and the tests.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/label_placement.hpp"
#include "chart/sky_view.hpp"

namespace vorn {

struct TextStyle {
    double size = 9;  // in page units (a pixel of the PNG, a point of the PDF)
    bool bold = false;
};

struct TextExtent {
    double width = 0;    // the advance of the whole text
    double ascent = 0;   // above the baseline
    double descent = 0;  // below it
};

using MeasureText = std::function<TextExtent(std::string_view text, const TextStyle& style)>;

// The colour a text is drawn in.
enum class Ink { Plain, Muted, Compass, Cardinal };

struct ChartText {
    std::string text;
    TextStyle style;
    Ink ink = Ink::Plain;
    Spot origin;  // the start of the baseline
    Box box;      // origin.x to origin.x + width, ascent above to descent below
};

// The plot's mapping. The strip: the true azimuth across, from centre - 100
// degrees on the left to centre + 100 on the right (so east stands left of
// south for a northern site, west left of north for a southern one); the
// elevation up, 0 on the plot's bottom edge (the horizon) to 90 on its top
// edge. The polar view: the zenith at `middle`, the horizon the circle of
// `radius` around it, north up and east on the right, the elevation inward.
struct ChartAxes {
    static constexpr double kSpan = 200;  // degrees of azimuth across the strip
    Box plot;                             // the strip; for the polar view the circle's square
    double centre = 180;  // the strip's true azimuth in the middle, a multiple of 90
    ChartView view = ChartView::Strip;
    Spot middle{};      // polar: the zenith
    double radius = 0;  // polar: the horizon

    double XOf(double trueAzimuth) const;  // the strip's
    double YOf(double elevation) const;
    Spot At(double trueAzimuth, double elevation) const;  // either view's
};

struct SatelliteMark {
    Spot at;
    std::vector<Spot> track;  // the day's track through the point, for one from element sets
    bool labelled = false;
    ChartText label;  // its box is where PlaceLabels put it
    Spot leaderEnd;   // LeaderEnd of the label; the line is drawn when the label is off its point
    bool leader = false;
    bool blocked = false;  // below the horizon's obstacles: greyed
};

struct ChartLayout {
    double width = 0;
    double height = 0;
    ChartAxes axes;
    double markRadius = 3.5;
    // The strip's grid: true azimuths every 10 degrees as x, elevations every
    // 10 degrees as y, and the x of the compass bearings every 10 degrees.
    std::vector<double> gridX;
    std::vector<double> gridY;
    std::vector<double> compassTicks;
    // The polar view's grid: the elevations every 10 degrees as circles
    // (their radii), the true azimuths every 30 degrees as lines from the
    // zenith to the horizon, the compass bearings every 10 degrees as ticks
    // outside the horizon.
    std::vector<double> rings;
    std::vector<std::pair<Spot, Spot>> spokes;
    std::vector<std::pair<Spot, Spot>> compassMarks;
    std::vector<Spot> arc;                  // the visible arc, east to west along the orbit
    std::vector<SatelliteMark> satellites;  // those above the horizon, in the run's order
    // The horizon's obstacles as a closed outline: the strip's from its left
    // edge to its right along the horizon's top, then back along the bottom;
    // the polar view's all round (the ring between it and the rim is shaded).
    std::vector<Spot> horizonShade;
    // The sun's path above the horizon, in pieces where it leaves the strip.
    std::vector<std::vector<Spot>> sunPath;
    std::vector<ChartText> texts;  // title, axis numbers, compass points, captions, lists
};

// Lays out the chart of `view` (from ComputeSkyView for `request`) in the
// view ViewOf(request) names. The page is 780 by 540 units, taller by a line
// for each line the lists under the plot need past the first two. A text too
// long for the page is cut short, ending in "…": the site's name in the
// title (never its figures), a slot's name in its label and in the lists.
ChartLayout LayOutChart(const ChartRequest& request, const SkyView& view,
                        const MeasureText& measure);

}  // namespace vorn
