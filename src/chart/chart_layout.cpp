/*
 * Turns a chart request and its computed sky view into positions, texts and boxes, without drawing
 * anything. LayOutChart fixes the axes first, because grid, arc, horizon, sun and satellites are
 * all placed through them. Title and figures come before the satellites, whose labels must keep
 * clear of the text boxes already in the chart. Names that get no label on the plot are listed
 * beneath it, and the number of those lines sets the final height. Text sizes come from the
 * caller's measure function, through Writer. Heights grow downwards, so a smaller y is higher on
 * the page.
 */
#include "chart/chart_layout.hpp"

#include <algorithm>
#include <cmath>

#include "chart/chart_text.hpp"
#include "text/decimals.hpp"

namespace vorn {
namespace {

constexpr double kWidth = 780;
constexpr double kHeight = 540;
constexpr double kMargin = 16;
// The strip ends at x = 760 and y = 440. The 64 on its left hold the elevation figures and the
// captions of the scales.
constexpr Box kPlot{64, 56, 696, 384};
constexpr Spot kZenith{390, 266};  // the polar view's middle
// The circle spans y from 90 to 442, which leaves room for two rings of figures around it.
constexpr double kHorizon = 176;   // and its radius
constexpr double kFullTurn = 360;
constexpr double kDegree = 3.141592653589793 / 180;
constexpr double kGridStep = 10;            // degrees between grid lines and ticks
constexpr double kLabelStep = 20;           // degrees between the strip's numbered ticks
constexpr double kSpokeStep = 30;           // degrees between the polar view's azimuth lines
constexpr double kLineStep = 14;            // between the lines of the lists
constexpr double kLabelPad = 1.5;           // around a satellite's label, inside its box
constexpr double kCaptionGap = 4;           // kept between a caption and the figures
constexpr double kLabelWidest = 240;        // a satellite's label on the plot, at most
// This is 496; the strip's lower row of figures has its baseline at 474.
constexpr double kListTop = 56 + 384 + 56;  // the first list line's baseline, under the strip
constexpr const char* kEllipsis = "\u2026";

constexpr TextStyle kTitleStyle{13, true};
constexpr TextStyle kCardinalStyle{12, true};
constexpr TextStyle kAxisStyle{9, false};
constexpr TextStyle kLabelStyle{8, false};

// Degrees turned into [-180, 180).
double Signed(double degrees) {
    double turned = std::fmod(degrees + kFullTurn / 2, kFullTurn);
    // fmod keeps the sign of its first argument: -190 gives -10, then 350, and ends as 170. The
    // upper end is excluded, so 180 comes back as -180.
    if (turned < 0) turned += kFullTurn;
    return turned - kFullTurn / 2;
}

// Degrees turned into [0, 360): -90 becomes 270 and 360 becomes 0. The figures and the horizon's
// index rely on this range.
double Compass(double degrees) {
    const double turned = std::fmod(Signed(degrees) + kFullTurn, kFullTurn);
    return turned == kFullTurn ? 0 : turned;
}

// The spot `distance` from the zenith towards `trueAzimuth`.
Spot Around(const ChartAxes& axes, double trueAzimuth, double distance) {
    // North is up and azimuths run clockwise, so east is on the right. In the polar view, azimuth
    // 90 at distance 176 gives (566, 266).
    return Spot{axes.middle.x + distance * std::sin(trueAzimuth * kDegree),
                axes.middle.y - distance * std::cos(trueAzimuth * kDegree)};
}

Box Grown(const Box& box, double by) {
    return Box{box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

// Makes texts whose box comes from the same measurement as their position. The placing methods
// work out an origin and leave the rest to Text. It keeps a reference to the measure function,
// which must outlive it.
class Writer {
public:
    explicit Writer(const MeasureText& measure) : measure_(measure) {}

    ChartText Text(std::string text, TextStyle style, Ink ink, Spot origin) const {
        const TextExtent extent = measure_(text, style);
        // The box hangs on the baseline: with origin y 100, ascent 8 and descent 2 it runs from 92
        // to 102.
        const Box box{origin.x, origin.y - extent.ascent, extent.width,
                      extent.ascent + extent.descent};
        return ChartText{std::move(text), style, ink, origin, box};
    }

    // Centred across on x, with its baseline on `baseline`.
    ChartText Centred(std::string text, TextStyle style, Ink ink, double x, double baseline) const {
        const double width = measure_(text, style).width;
        return Text(std::move(text), style, ink, Spot{x - width / 2, baseline});
    }

    // Centred across and down on `at`.
    ChartText Around(std::string text, TextStyle style, Ink ink, Spot at) const {
        const TextExtent extent = measure_(text, style);
        // The baseline goes below the centre by half of ascent less descent: for 8 and 2 around y
        // = 100 it is 103, and the box runs evenly from 95 to 105.
        return Text(std::move(text), style, ink,
                    Spot{at.x - extent.width / 2, at.y + (extent.ascent - extent.descent) / 2});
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

    // `make` of `name`, or of the longest beginning of it (whole characters,
    // then "…") for which the text is at most `width` across; of no name at
    // all when none fits.
    template <class Make>
    std::string Fitted(std::string_view name, const Make& make, TextStyle style,
                       double width) const {
        const std::string clean = CleanUtf8(name);
        std::string whole = make(clean);
        if (Fits(whole, style, width)) return whole;
        std::vector<std::size_t> ends;  // the character boundaries, shortest first
        for (std::size_t i = 0; i < clean.size(); ++i) {
            // In UTF-8 a byte of the form 10xxxxxx continues a character; any other byte starts
            // one, and only there may the name be cut.
            if ((static_cast<unsigned char>(clean[i]) & 0xC0) != 0x80) ends.push_back(i);
        }
        const auto cut = [&](std::size_t count) {
            // ends[count] is the byte where character number `count` starts, counted from 0, so
            // exactly `count` characters stay before the ellipsis.
            return make(clean.substr(0, ends[count]) + kEllipsis);
        };
        // The high end stands for the whole name, already found too wide. With five characters of
        // which three fit, the middles 2, 3 and 4 are tried and low ends at 3. cut(0), the
        // ellipsis without a letter, is never tested, and is the result when nothing longer fits.
        // The search counts on longer cuts being wider.
        std::size_t low = 0, high = ends.size();  // cut(low) fits, if anything does
        while (high - low > 1) {
            const std::size_t mid = (low + high) / 2;
            (Fits(cut(mid), style, width) ? low : high) = mid;
        }
        // An empty name has no boundary to cut at, so ends[0] must not be read.
        return ends.empty() ? whole : cut(low);
    }

private:
    const MeasureText& measure_;
};

// The texts that a figure must keep off: the captions beside the scales.
bool ClearOf(const ChartText& text, const std::vector<ChartText>& captions) {
    return std::none_of(captions.begin(), captions.end(), [&](const ChartText& caption) {
        return Overlap(text.box, Grown(caption.box, kCaptionGap));
    });
}

// Places the strip's grid, both azimuth scales and the elevation scale. The captions are made
// first, so that figures can be tested against them, but join the chart's texts last.
void LayOutStrip(ChartLayout& chart, const ChartRequest& request, const Writer& writer) {
    const ChartAxes& axes = chart.axes;
    const Box& plot = axes.plot;
    const std::vector<ChartText> captions = {
        writer.Text("elevation", kAxisStyle, Ink::Muted, Spot{kMargin, plot.y - 8}),
        writer.Text("true", kAxisStyle, Ink::Plain, Spot{kMargin, plot.Bottom() + 14}),
        writer.Text("compass", kAxisStyle, Ink::Compass, Spot{kMargin, plot.Bottom() + 34})};
    const auto figure = [&](ChartText text) {
        // Only the figure is dropped when it would crowd a caption; its grid line or tick is
        // already stored.
        if (ClearOf(text, captions)) chart.texts.push_back(std::move(text));
    };
    const double from = axes.centre - ChartAxes::kSpan / 2;
    for (double azimuth = from; azimuth <= from + ChartAxes::kSpan; azimuth += kGridStep) {
        const double x = axes.XOf(azimuth);
        chart.gridX.push_back(x);
        const double shown = Compass(azimuth);
        if (std::fmod(shown, kLabelStep) == 0) {
            figure(writer.Centred(FixedDecimals(shown, 0), kAxisStyle, Ink::Plain, x,
                                  plot.Bottom() + 14));
        }
        if (std::fmod(shown, 90) == 0) {
            // The azimuth is a multiple of 90 below 360, so dividing gives 0 to 3: 270 picks "W".
            static constexpr const char* kPoints[] = {"N", "E", "S", "W"};
            figure(writer.Centred(kPoints[static_cast<int>(shown / 90)], kCardinalStyle,
                                  Ink::Cardinal, x, plot.y - 8));
        }
    }
    // Compass bearing = true azimuth + variation: a bearing B stands at the
    // true azimuth B - variation.
    const double variation = request.site.magneticVariation;
    // The first multiple of 10 at or after the left edge's bearing. With the edge at azimuth 90
    // and a variation of 3.4, that is bearing 100, which stands at azimuth 96.6.
    const double first = std::ceil((from + variation) / kGridStep) * kGridStep;
    for (double bearing = first; bearing - variation <= from + ChartAxes::kSpan;
         bearing += kGridStep) {
        const double x = axes.XOf(bearing - variation);
        chart.compassTicks.push_back(x);
        const double shown = Compass(bearing);
        // Bearings are whole multiples of 10 here, so comparing the remainder with 0 is exact; the
        // variation enters only into x.
        if (std::fmod(shown, kLabelStep) == 0) {
            figure(writer.Centred(FixedDecimals(shown, 0), kAxisStyle, Ink::Compass, x,
                                  plot.Bottom() + 34));
        }
    }
    for (int elevation = 0; elevation <= 90; elevation += static_cast<int>(kGridStep)) {
        const double y = axes.YOf(elevation);
        chart.gridY.push_back(y);
        figure(writer.RightAligned(FixedDecimals(elevation, 0), kAxisStyle, Ink::Plain, plot.x - 5,
                                   y));
    }
    chart.texts.insert(chart.texts.end(), captions.begin(), captions.end());
}

// How far a box of `extent` reaches from its centre towards `trueAzimuth`.
double Reach(const TextExtent& extent, double trueAzimuth) {
    // Half the box's sides projected on the direction: a box 20 wide and 10 high reaches 10
    // towards the east and 5 towards the north. Putting a text's centre this far beyond a circle
    // makes its near side touch the circle.
    return extent.width / 2 * std::fabs(std::sin(trueAzimuth * kDegree)) +
           (extent.ascent + extent.descent) / 2 * std::fabs(std::cos(trueAzimuth * kDegree));
}

// Places the rings, spokes, two circles of azimuth figures, the elevation figures and a small
// legend. The inner figures are measured as they are placed, because the outer circle's radius
// depends on them.
void LayOutPolar(ChartLayout& chart, const ChartRequest& request, const Writer& writer,
                 const MeasureText& measure) {
    const ChartAxes& axes = chart.axes;
    for (int elevation = 0; elevation < 90; elevation += static_cast<int>(kGridStep)) {
        // Distance from the middle falls evenly with elevation: 0 lies on the rim, and 60 at a
        // third of the radius. Elevation 90 would be a mere point and is left out.
        chart.rings.push_back(axes.radius * (90 - elevation) / 90);
    }
    // The true azimuths just outside the horizon, the compass bearings
    // beyond the widest of them, each text's near side on its circle.
    constexpr double kTrueRing = 7, kRingGap = 4;
    double widest = 0;
    static constexpr const char* kPoints[] = {"N", "E", "S", "W"};
    for (double azimuth = 0; azimuth < kFullTurn; azimuth += kSpokeStep) {
        chart.spokes.emplace_back(axes.middle, axes.At(azimuth, 0));
        const bool cardinal = std::fmod(azimuth, 90) == 0;
        const std::string text =
            cardinal ? kPoints[static_cast<int>(azimuth / 90)] : FixedDecimals(azimuth, 0);
        const TextStyle style = cardinal ? kCardinalStyle : kAxisStyle;
        const double reach = Reach(measure(text, style), azimuth);
        // Twice the reach is the text's full depth outwards, from its near side to its far side.
        widest = std::max(widest, 2 * reach);
        chart.texts.push_back(
            writer.Around(text, style, cardinal ? Ink::Cardinal : Ink::Plain,
                          Around(axes, azimuth, axes.radius + kTrueRing + reach)));
    }
    const double compassRing = axes.radius + kTrueRing + widest + kRingGap;
    const double variation = request.site.magneticVariation;
    for (double bearing = 0; bearing < kFullTurn; bearing += kGridStep) {
        const double azimuth = bearing - variation;
        // The marks lie 2 to 5 outside the rim, within the gap of 7 before the true azimuths'
        // figures. There is one every 10 degrees, but a figure only every 30.
        chart.compassMarks.emplace_back(Around(axes, azimuth, axes.radius + 2),
                                        Around(axes, azimuth, axes.radius + 5));
        if (std::fmod(bearing, kSpokeStep) == 0) {
            const std::string text = FixedDecimals(bearing, 0);
            const double reach = Reach(measure(text, kAxisStyle), azimuth);
            chart.texts.push_back(writer.Around(text, kAxisStyle, Ink::Compass,
                                                Around(axes, azimuth, compassRing + reach)));
        }
    }
    // The elevations along the line away from the arc's side, where fewest
    // satellites stand.
    const double away = request.site.latitude < 0 ? 180 : 0;
    for (const int elevation : {30, 60}) {
        const Spot at = axes.At(away, elevation);
        chart.texts.push_back(writer.Text(FixedDecimals(elevation, 0), kAxisStyle, Ink::Muted,
                                          Spot{at.x + 3, at.y - 2}));
    }
    // Three lines at the left margin, with baselines at 64, 78 and 92, each in the ink of the
    // figures it explains.
    double baseline = kPlot.y + 8;
    for (const auto& [text, ink] : {std::pair{"true azimuth", Ink::Plain},
                                    {"compass", Ink::Compass},
                                    {"elevation every 10\u00b0", Ink::Muted}}) {
        chart.texts.push_back(writer.Text(text, kAxisStyle, ink, Spot{kMargin, baseline}));
        baseline += kLineStep;
    }
}

// Sorts the satellites into marks on the chart and names for the list below the horizon, then has
// the labels placed and gathers the names that found no room. Label requests, slot pointers and
// marks grow together, so one index serves all three. It expects the chart's satellites to be
// empty and its other texts to be in place.
void LayOutSatellites(ChartLayout& chart, const SkyView& view, const std::vector<bool>& blocked,
                      const Writer& writer, std::vector<std::string>& belowHorizon,
                      std::vector<std::string>& unlabelled, double listWidth) {
    const auto fittedLabel = [&](const ChartSlot& slot, TextStyle style, double width) {
        return writer.Fitted(
            slot.name,
            [&](const std::string& name) {
                // Only the name is shortened; the orbit's longitude is handed on as it is.
                return SlotLabel(ChartSlot{name, slot.orbitLongitude});
            },
            style, width);
    };
    std::vector<LabelRequest> requests;
    std::vector<const ChartSlot*> slots;
    for (std::size_t index = 0; index < view.satellites.size(); ++index) {
        const SkyPoint& point = view.satellites[index];
        // A satellite at exactly 0 counts as above the horizon.
        if (point.angles.elevation < 0) {
            belowHorizon.push_back(fittedLabel(point.slot, kAxisStyle, listWidth));
            continue;
        }
        SatelliteMark mark;
        mark.at = chart.axes.At(point.trueAzimuth, point.angles.elevation);
        for (const ArcSample& sample : point.slot.track) {
            mark.track.push_back(chart.axes.At(sample.trueAzimuth, sample.elevation));
        }
        // The flags follow the order of view.satellites, including those below the horizon, so
        // `index` is used and not the mark's position. A missing flag means not blocked.
        mark.blocked = index < blocked.size() && blocked[index];
        // Made at the origin only to get its size; the real position is set once the places are
        // known.
        mark.label = writer.Text(fittedLabel(point.slot, kLabelStyle, kLabelWidest), kLabelStyle,
                                 Ink::Plain, Spot{});
        requests.push_back(LabelRequest{mark.at, mark.label.box.width + 2 * kLabelPad,
                                        mark.label.box.height + 2 * kLabelPad});
        chart.satellites.push_back(std::move(mark));
        // Points into the view, which outlives this function's use of it.
        slots.push_back(&point.slot);
    }
    const bool polar = chart.axes.view == ChartView::Polar;
    // The polar view's labels may stand anywhere between the title and the
    // lists, clear of the figures around the horizon.
    const Box area = polar ? Box{kMargin, kPlot.y - 12, kWidth - 2 * kMargin,
                                 kListTop - kLineStep - (kPlot.y - 12)}
                           : chart.axes.plot;
    std::vector<Box> obstacles;
    // Growing each box by 1 keeps labels from standing flush against a figure or the title.
    for (const ChartText& text : chart.texts) obstacles.push_back(Grown(text.box, 1));
    const double middle = polar ? chart.axes.middle.x : chart.axes.XOf(chart.axes.centre);
    const auto places = PlaceLabels(requests, middle, chart.markRadius, area, obstacles);
    for (std::size_t i = 0; i < places.size(); ++i) {
        SatelliteMark& mark = chart.satellites[i];
        if (!places[i]) {
            // Fitted anew, because the lists have another font size and width than labels on the
            // plot.
            unlabelled.push_back(fittedLabel(*slots[i], kAxisStyle, listWidth));
            continue;
        }
        const Box& box = *places[i];
        // The text still sits at its temporary origin, so its baseline less the box's top gives
        // back the ascent. It has to be read before both are overwritten.
        const double ascent = mark.label.origin.y - mark.label.box.y;
        mark.labelled = true;
        mark.label.origin = Spot{box.x + kLabelPad, box.y + kLabelPad + ascent};
        // From here the box includes the padding, and it is this larger box that gets filled
        // behind the text.
        mark.label.box = box;
        mark.leaderEnd = LeaderEnd(mark.at, box);
        // A label touching its mark needs no line to show which satellite it names.
        mark.leader = !Touches(mark.at, box, chart.markRadius);
    }
}

// The horizon's outline and the sun's path, when the request has them.
void LayOutSignalMarks(ChartLayout& chart, const ChartRequest& request) {
    const ChartAxes& axes = chart.axes;
    const bool strip = axes.view == ChartView::Strip;
    // The horizon needs one elevation for each whole degree of azimuth; with any other number of
    // values no shade is laid out.
    if (request.horizon.size() == 360) {
        const auto top = [&request](double azimuth) {
            // Rounds to the nearest degree; 359.6 becomes 360, which the remainder brings back to
            // index 0.
            const auto whole = static_cast<std::size_t>(std::lround(Compass(azimuth))) % 360;
            return std::clamp(request.horizon[whole], 0.0, 90.0);
        };
        if (strip) {
            const double left = axes.centre - ChartAxes::kSpan / 2;
            for (int step = 0; step <= static_cast<int>(ChartAxes::kSpan); ++step) {
                chart.horizonShade.push_back(axes.At(left + step, top(left + step)));
            }
            // Two spots at elevation 0 finish the outline along the strip's bottom.
            chart.horizonShade.push_back(axes.At(left + ChartAxes::kSpan, 0));
            chart.horizonShade.push_back(axes.At(left, 0));
        } else {
            for (int azimuth = 0; azimuth < 360; ++azimuth) {
                // Only the horizon's top is stored here; the drawing adds the rim as the other
                // side of the ring.
                chart.horizonShade.push_back(axes.At(azimuth, top(azimuth)));
            }
        }
    }
    // A piece ends where the sun sets, and in the strip where it crosses
    // the azimuth opposite the centre (from one edge to the other).
    std::vector<Spot> piece;
    const auto endPiece = [&chart, &piece] {
        // A lone spot makes no line, and the drawing relies on pieces not being empty.
        if (piece.size() > 1) chart.sunPath.push_back(piece);
        piece.clear();
    };
    double last = 0;
    for (const ChartSunPoint& sun : request.sunPath) {
        if (sun.elevation < 0) {
            endPiece();
            continue;
        }
        const double off = Signed(sun.trueAzimuth - axes.centre);
        // Offsets lie in [-180, 180), so a move from 179 to -179 shows as a jump of 358 and ends
        // the piece. `last` counts only while a piece is open, so its value from before a sunset
        // does no harm.
        if (strip && !piece.empty() && std::fabs(off - last) > 180) endPiece();
        last = off;
        piece.push_back(axes.At(sun.trueAzimuth, sun.elevation));
    }
    // The last piece has no later point to end it.
    endPiece();
}

}  // namespace

double ChartAxes::XOf(double trueAzimuth) const {
    // The centre's azimuth falls in the middle of the plot, x = 412 on the strip. Azimuths further
    // from it than half of kSpan land outside the plot, where the drawing's clip hides them.
    return plot.x + (Signed(trueAzimuth - centre) + kSpan / 2) / kSpan * plot.width;
}

double ChartAxes::YOf(double elevation) const {
    // On the strip, elevation 0 is at y = 440, 30 at 312 and 90 at 56.
    return plot.Bottom() - elevation / 90 * plot.height;
}

// The one place where both views turn a direction into a spot. The view must be set first, with
// plot and centre for the strip, or middle and radius for the polar view.
Spot ChartAxes::At(double trueAzimuth, double elevation) const {
    if (view == ChartView::Strip) return Spot{XOf(trueAzimuth), YOf(elevation)};
    return Around(*this, trueAzimuth, radius * (90 - elevation) / 90);
}

ChartLayout LayOutChart(const ChartRequest& request, const SkyView& view,
                        const MeasureText& measure) {
    const Writer writer(measure);
    ChartLayout chart;
    chart.width = kWidth;
    ChartAxes& axes = chart.axes;
    axes.view = ViewOf(request);
    if (axes.view == ChartView::Strip) {
        axes.plot = kPlot;
        // The arc stands on the equator's side, all of it within 90 degrees
        // of the meridian there.
        axes.centre = request.site.latitude < 0 ? 0 : 180;
    } else {
        axes.middle = kZenith;
        axes.radius = kHorizon;
        // The square around the circle, 352 wide; the drawing reads its width when it looks for
        // breaks in a track.
        axes.plot = Box{kZenith.x - kHorizon, kZenith.y - kHorizon, 2 * kHorizon, 2 * kHorizon};
    }
    const double lineWidth = kWidth - 2 * kMargin;
    // The site's figures stay whole; its name gives way.
    ChartRequest titled = request;
    const std::string title = writer.Fitted(
        request.site.city,
        [&](const std::string& name) {
            titled.site.city = name;
            return ChartTitle(titled);
        },
        kTitleStyle, lineWidth);
    chart.texts.push_back(writer.Text(title, kTitleStyle, Ink::Plain, Spot{kMargin, 24}));
    if (axes.view == ChartView::Strip) {
        LayOutStrip(chart, request, writer);
    } else {
        LayOutPolar(chart, request, writer, measure);
    }
    for (const ArcSample& sample : view.arc) {
        chart.arc.push_back(axes.At(sample.trueAzimuth, sample.elevation));
    }
    LayOutSignalMarks(chart, request);

    std::vector<std::string> belowHorizon, unlabelled;
    const std::string belowLead = "Below the horizon: ", crowdedLead = "Too crowded to label: ";
    // Leaves room for the wider of the two leads and a comma, so that even the longest fitted name
    // can stand on a line with either.
    const double listWidth =
        lineWidth -
        std::max(measure(belowLead, kAxisStyle).width, measure(crowdedLead, kAxisStyle).width) -
        measure(",", kAxisStyle).width;
    LayOutSatellites(chart, view, request.blocked, writer, belowHorizon, unlabelled, listWidth);
    const auto fits = [&](std::string_view line) {
        return writer.Fits(line, kAxisStyle, lineWidth);
    };
    // Satellites below the horizon are listed before the crowded ones.
    std::vector<std::string> lines = ListLines(belowLead, belowHorizon, fits);
    for (std::string& line : ListLines(crowdedLead, unlabelled, fits)) {
        lines.push_back(std::move(line));
    }
    double baseline = kListTop;
    for (std::string& line : lines) {
        chart.texts.push_back(
            writer.Text(std::move(line), kAxisStyle, Ink::Plain, Spot{kMargin, baseline}));
        baseline += kLineStep;
    }
    // The baseline is already one step past the last line, so that step is taken back before the
    // bottom margin of 16 is added. Up to three lines fit in the usual 540; a fourth makes it 554.
    chart.height = std::max(kHeight, baseline - kLineStep + 16);
    return chart;
}

}  // namespace vorn
