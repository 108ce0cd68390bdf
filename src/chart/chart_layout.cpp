#include "chart/chart_layout.hpp"

#include <cmath>

#include "chart/chart_text.hpp"
#include "text/decimals.hpp"

namespace vorn {
namespace {

constexpr double kWidth = 780;
constexpr double kHeight = 540;
constexpr double kMargin = 16;
constexpr Box kPlot{64, 56, 696, 384};
constexpr double kFullTurn = 360;
constexpr double kGridStep = 10;   // degrees between grid lines and ticks
constexpr double kLabelStep = 20;  // degrees between numbered ticks
constexpr double kLineStep = 14;   // between the lines of the lists
constexpr double kLabelPad = 1.5;  // around a satellite's label, inside its box

constexpr TextStyle kTitleStyle{13, true};
constexpr TextStyle kCardinalStyle{12, true};
constexpr TextStyle kAxisStyle{9, false};
constexpr TextStyle kLabelStyle{8, false};

// Degrees turned into [-180, 180).
double Signed(double degrees) {
    double turned = std::fmod(degrees + kFullTurn / 2, kFullTurn);
    if (turned < 0) turned += kFullTurn;
    return turned - kFullTurn / 2;
}

double Compass(double degrees) {
    const double turned = std::fmod(Signed(degrees) + kFullTurn, kFullTurn);
    return turned == kFullTurn ? 0 : turned;
}

class Writer {
public:
    explicit Writer(const MeasureText& measure) : measure_(measure) {}

    ChartText Text(std::string text, TextStyle style, Ink ink, Spot origin) const {
        const TextExtent extent = measure_(text, style);
        const Box box{origin.x, origin.y - extent.ascent, extent.width,
                      extent.ascent + extent.descent};
        return ChartText{std::move(text), style, ink, origin, box};
    }

    // Centred across on x, with its baseline on `baseline`.
    ChartText Centred(std::string text, TextStyle style, Ink ink, double x, double baseline) const {
        const double width = measure_(text, style).width;
        return Text(std::move(text), style, ink, Spot{x - width / 2, baseline});
    }

    // Its right end on x, centred down on y.
    ChartText RightAligned(std::string text, TextStyle style, Ink ink, double x, double y) const {
        const TextExtent extent = measure_(text, style);
        const double baseline = y + (extent.ascent - extent.descent) / 2;
        return Text(std::move(text), style, ink, Spot{x - extent.width, baseline});
    }

    bool Fits(std::string_view text, TextStyle style, double width) const {
        return measure_(text, style).width <= width;
    }

private:
    const MeasureText& measure_;
};

void LayOutAxes(ChartLayout& chart, const ChartRequest& request, const Writer& writer) {
    const ChartAxes& axes = chart.axes;
    const Box& plot = axes.plot;
    const double from = axes.centre - ChartAxes::kSpan / 2;
    for (double azimuth = from; azimuth <= from + ChartAxes::kSpan; azimuth += kGridStep) {
        const double x = axes.XOf(azimuth);
        chart.gridX.push_back(x);
        const double shown = Compass(azimuth);
        if (std::fmod(shown, kLabelStep) == 0) {
            chart.texts.push_back(writer.Centred(FixedDecimals(shown, 0), kAxisStyle, Ink::Plain, x,
                                                 plot.Bottom() + 14));
        }
        if (std::fmod(shown, 90) == 0) {
            static constexpr const char* kPoints[] = {"N", "E", "S", "W"};
            chart.texts.push_back(writer.Centred(kPoints[static_cast<int>(shown / 90)],
                                                 kCardinalStyle, Ink::Cardinal, x, plot.y - 8));
        }
    }
    // Compass bearing = true azimuth + variation: a bearing B stands at the
    // true azimuth B - variation.
    const double variation = request.site.magneticVariation;
    const double first = std::ceil((from + variation) / kGridStep) * kGridStep;
    for (double bearing = first; bearing - variation <= from + ChartAxes::kSpan;
         bearing += kGridStep) {
        const double x = axes.XOf(bearing - variation);
        chart.compassTicks.push_back(x);
        const double shown = Compass(bearing);
        if (std::fmod(shown, kLabelStep) == 0) {
            chart.texts.push_back(writer.Centred(FixedDecimals(shown, 0), kAxisStyle, Ink::Compass,
                                                 x, plot.Bottom() + 34));
        }
    }
    for (int elevation = 0; elevation <= 90; elevation += static_cast<int>(kGridStep)) {
        const double y = axes.YOf(elevation);
        chart.gridY.push_back(y);
        chart.texts.push_back(writer.RightAligned(FixedDecimals(elevation, 0), kAxisStyle,
                                                  Ink::Plain, plot.x - 5, y));
    }
    chart.texts.push_back(
        writer.Text("elevation", kAxisStyle, Ink::Muted, Spot{kMargin, plot.y - 8}));
    chart.texts.push_back(
        writer.Text("true", kAxisStyle, Ink::Plain, Spot{kMargin, plot.Bottom() + 14}));
    chart.texts.push_back(
        writer.Text("compass", kAxisStyle, Ink::Compass, Spot{kMargin, plot.Bottom() + 34}));
}

void LayOutSatellites(ChartLayout& chart, const SkyView& view, const Writer& writer,
                      std::vector<std::string>& belowHorizon,
                      std::vector<std::string>& unlabelled) {
    std::vector<LabelRequest> requests;
    for (const SkyPoint& point : view.satellites) {
        if (point.angles.elevation < 0) {
            belowHorizon.push_back(SlotLabel(point.slot));
            continue;
        }
        SatelliteMark mark;
        mark.at = Spot{chart.axes.XOf(point.trueAzimuth), chart.axes.YOf(point.angles.elevation)};
        mark.label = writer.Text(SlotLabel(point.slot), kLabelStyle, Ink::Plain, Spot{});
        requests.push_back(LabelRequest{mark.at, mark.label.box.width + 2 * kLabelPad,
                                        mark.label.box.height + 2 * kLabelPad});
        chart.satellites.push_back(std::move(mark));
    }
    const auto places =
        PlaceLabels(requests, chart.axes.XOf(chart.axes.centre), chart.markRadius, chart.axes.plot);
    for (std::size_t i = 0; i < places.size(); ++i) {
        SatelliteMark& mark = chart.satellites[i];
        if (!places[i]) {
            unlabelled.push_back(mark.label.text);
            continue;
        }
        const Box& box = *places[i];
        const double ascent = mark.label.origin.y - mark.label.box.y;
        mark.labelled = true;
        mark.label.origin = Spot{box.x + kLabelPad, box.y + kLabelPad + ascent};
        mark.label.box = box;
        mark.leaderEnd = LeaderEnd(mark.at, box);
        mark.leader = !(box.y <= mark.at.y && mark.at.y <= box.Bottom());
    }
}

}  // namespace

double ChartAxes::XOf(double trueAzimuth) const {
    return plot.x + (Signed(trueAzimuth - centre) + kSpan / 2) / kSpan * plot.width;
}

double ChartAxes::YOf(double elevation) const {
    return plot.Bottom() - elevation / 90 * plot.height;
}

ChartLayout LayOutChart(const ChartRequest& request, const SkyView& view,
                        const MeasureText& measure) {
    const Writer writer(measure);
    ChartLayout chart;
    chart.width = kWidth;
    chart.axes.plot = kPlot;
    chart.axes.centre = Compass(std::round(view.equatorBearing / 90) * 90);
    chart.texts.push_back(
        writer.Text(ChartTitle(request), kTitleStyle, Ink::Plain, Spot{kMargin, 24}));
    LayOutAxes(chart, request, writer);
    for (const ArcSample& sample : view.arc) {
        chart.arc.push_back(
            Spot{chart.axes.XOf(sample.trueAzimuth), chart.axes.YOf(sample.elevation)});
    }

    std::vector<std::string> belowHorizon, unlabelled;
    LayOutSatellites(chart, view, writer, belowHorizon, unlabelled);
    const double lineWidth = kWidth - 2 * kMargin;
    const auto fits = [&](std::string_view line) {
        return writer.Fits(line, kAxisStyle, lineWidth);
    };
    std::vector<std::string> lines = ListLines("Below the horizon: ", belowHorizon, fits);
    for (std::string& line : ListLines("Too crowded to label: ", unlabelled, fits)) {
        lines.push_back(std::move(line));
    }
    double baseline = kPlot.Bottom() + 56;
    for (std::string& line : lines) {
        chart.texts.push_back(
            writer.Text(std::move(line), kAxisStyle, Ink::Plain, Spot{kMargin, baseline}));
        baseline += kLineStep;
    }
    chart.height = std::max(kHeight, baseline - kLineStep + 16);
    return chart;
}

}  // namespace vorn
