/*
 * Paints a finished ChartLayout with cairo and passes the encoded bytes to the caller's sink.
 * DrawChart opens a surface for the format and paints from back to front: paper, sky and grid,
 * horizon and sun, arc and tracks, labels, marks, and last the free texts, so later paint covers
 * earlier. The helpers share the cairo context, where colour, line width and current point carry
 * over from one call to the next, which makes their order matter. Cairo keeps its first error in
 * the context or surface, so the status is read once at the end. Measuring and drawing set the
 * font through the same helper.
 */
#include "chart/chart_drawing.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <string>

namespace vorn {
namespace {

// One family for measuring and drawing, so the labels' boxes hold their text.
constexpr const char* kFontFamily = "DejaVu Sans";

struct Colour {
    // Each channel runs from 0 to 1, as cairo takes them.
    double red, green, blue;
};

// The marks' and the labels' colours are used for nothing else, so a reader
// of the SVG can tell them apart.
constexpr Colour kPaper{1, 1, 1};
constexpr Colour kSky{0.93, 0.96, 1};
constexpr Colour kGrid{0.78, 0.82, 0.88};
constexpr Colour kFrame{0.25, 0.25, 0.3};
constexpr Colour kArc{0.9, 0.5, 0.1};
constexpr Colour kMark{0.7, 0.05, 0.1};
constexpr Colour kLabelGround{1, 0.98, 0.84};
constexpr Colour kLeader{0.45, 0.45, 0.5};
constexpr Colour kInk{0.1, 0.1, 0.12};
constexpr Colour kMuted{0.4, 0.4, 0.45};
constexpr Colour kCompass{0.75, 0.1, 0.45};
constexpr Colour kHorizon{0.55, 0.6, 0.5};
constexpr Colour kSun{0.85, 0.65, 0};
constexpr Colour kBlocked{0.6, 0.6, 0.6};

void SetColour(cairo_t* cr, Colour colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void SetFont(cairo_t* cr, const TextStyle& style) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
}

// Strokes with whatever colour and width the context holds, so callers set both first.
// cairo_stroke also empties the path, so nothing carries over to the next line.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

Colour InkColour(Ink ink) {
    switch (ink) {
        case Ink::Muted: return kMuted;
        case Ink::Compass: return kCompass;
        case Ink::Cardinal:
        case Ink::Plain: break;
    }
    // Plain and cardinal texts share one ink; the weight in their style sets them apart.
    return kInk;
}

void DrawText(cairo_t* cr, const ChartText& text) {
    SetFont(cr, text.style);
    SetColour(cr, InkColour(text.ink));
    // The origin is the left end of the baseline, not a corner of the text's box.
    cairo_move_to(cr, text.origin.x, text.origin.y);
    cairo_show_text(cr, text.text.c_str());
}

constexpr double kFullCircle = 2 * 3.141592653589793;

void Line(cairo_t* cr, Spot from, Spot to) { Line(cr, from.x, from.y, to.x, to.y); }

// The outline of the sky: the strip's rectangle or the polar view's circle.
void SkyPath(cairo_t* cr, const ChartLayout& chart) {
    const ChartAxes& axes = chart.axes;
    // Drops any path or current point left behind; otherwise cairo_arc would begin with a line
    // from there.
    cairo_new_path(cr);
    if (axes.view == ChartView::Polar) {
        cairo_arc(cr, axes.middle.x, axes.middle.y, axes.radius, 0, kFullCircle);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, axes.plot.x, axes.plot.y, axes.plot.width, axes.plot.height);
    }
}

// The grid lines take the thin width set by DrawPlot; the ticks below the plot are drawn at 1.
void DrawStripGrid(cairo_t* cr, const ChartLayout& chart) {
    const Box& plot = chart.axes.plot;
    SetColour(cr, kGrid);
    for (const double x : chart.gridX) Line(cr, x, plot.y, x, plot.Bottom());
    for (const double y : chart.gridY) Line(cr, plot.x, y, plot.Right(), y);
    cairo_set_line_width(cr, 1);
    SetColour(cr, kFrame);
    for (const double x : chart.gridX) Line(cr, x, plot.Bottom(), x, plot.Bottom() + 4);
    SetColour(cr, kCompass);
    for (const double x : chart.compassTicks) {
        // These ticks stand between the two rows of figures, whose baselines the layout puts 14
        // and 34 below the plot.
        Line(cr, x, plot.Bottom() + 18, x, plot.Bottom() + 23);
    }
}

void DrawPolarGrid(cairo_t* cr, const ChartLayout& chart) {
    const Spot middle = chart.axes.middle;
    SetColour(cr, kGrid);
    for (const double radius : chart.rings) {
        // Keeps cairo_arc from joining the ring to an earlier current point.
        cairo_new_sub_path(cr);
        cairo_arc(cr, middle.x, middle.y, radius, 0, kFullCircle);
        cairo_stroke(cr);
    }
    for (const auto& [from, to] : chart.spokes) Line(cr, from, to);
    cairo_set_line_width(cr, 1);
    SetColour(cr, kCompass);
    for (const auto& [from, to] : chart.compassMarks) Line(cr, from, to);
}

// The outline is built twice because cairo_fill empties the path. Stroking it after the grid lets
// the frame cover the grid's ends and the ring at elevation 0.
void DrawPlot(cairo_t* cr, const ChartLayout& chart) {
    SetColour(cr, kSky);
    SkyPath(cr, chart);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.6);
    if (chart.axes.view == ChartView::Polar) {
        DrawPolarGrid(cr, chart);
    } else {
        DrawStripGrid(cr, chart);
    }
    cairo_set_line_width(cr, 1);
    SetColour(cr, kFrame);
    SkyPath(cr, chart);
    cairo_stroke(cr);
}

// The horizon's obstacles shaded and the sun's path, within the sky.
void DrawSignalMarks(cairo_t* cr, const ChartLayout& chart) {
    if (chart.horizonShade.empty() && chart.sunPath.empty()) return;
    // The clip, dash and fill rule set from here on last only until the restore; without it the
    // arc and leaders would come out dashed.
    cairo_save(cr);
    SkyPath(cr, chart);
    cairo_clip(cr);
    if (!chart.horizonShade.empty()) {
        cairo_new_path(cr);
        if (chart.axes.view == ChartView::Polar) {
            // The ring between the rim and the horizon's top.
            cairo_arc(cr, chart.axes.middle.x, chart.axes.middle.y, chart.axes.radius, 0,
                      kFullCircle);
            cairo_close_path(cr);
            // A point above the horizon's top lies within both the circle and the outline, so it
            // is counted twice and left bare; only the band next to the rim is filled. The strip's
            // outline already closes along elevation 0 and needs no such rule.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_move_to(cr, chart.horizonShade.front().x, chart.horizonShade.front().y);
        for (const Spot& spot : chart.horizonShade) cairo_line_to(cr, spot.x, spot.y);
        cairo_close_path(cr);
        SetColour(cr, kHorizon);
        cairo_fill(cr);
    }
    // Dashed, as on an outage's day it runs beside the arc.
    const double dashes[] = {5, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, kSun);
    for (const std::vector<Spot>& piece : chart.sunPath) {
        // Taking front() needs a piece with spots in it; the layout stores only pieces of two or
        // more.
        cairo_move_to(cr, piece.front().x, piece.front().y);
        for (const Spot& spot : piece) cairo_line_to(cr, spot.x, spot.y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void DrawSky(cairo_t* cr, const ChartLayout& chart) {
    DrawSignalMarks(cr, chart);
    // The arc and the tracks stay within the sky.
    cairo_save(cr);
    SkyPath(cr, chart);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (!chart.arc.empty()) {
        cairo_set_line_width(cr, 2);
        SetColour(cr, kArc);
        cairo_move_to(cr, chart.arc.front().x, chart.arc.front().y);
        for (const Spot& spot : chart.arc) cairo_line_to(cr, spot.x, spot.y);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 1.2);
    for (const SatelliteMark& mark : chart.satellites) {
        // A single spot makes no line; the satellite's mark is still drawn further down.
        if (mark.track.size() < 2) continue;
        SetColour(cr, mark.blocked ? kBlocked : kMark);
        cairo_move_to(cr, mark.track.front().x, mark.track.front().y);
        for (std::size_t i = 1; i < mark.track.size(); ++i) {
            const Spot& from = mark.track[i - 1];
            const Spot& to = mark.track[i];
            // A step across the strip's edges, where the azimuth wraps, is
            // none of the track's.
            if (std::fabs(to.x - from.x) > chart.axes.plot.width / 2) {
                // Starts the rest of the track as a sub-path of its own, so the one stroke below
                // draws both parts without a line between them.
                cairo_move_to(cr, to.x, to.y);
            } else {
                cairo_line_to(cr, to.x, to.y);
            }
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_set_line_width(cr, 0.7);
    SetColour(cr, kLeader);
    // Leaders, labels and marks go in three passes, so that no label's ground hides a leader's
    // mark or another satellite's.
    for (const SatelliteMark& mark : chart.satellites) {
        if (mark.labelled && mark.leader) {
            Line(cr, mark.at.x, mark.at.y, mark.leaderEnd.x, mark.leaderEnd.y);
        }
    }
    for (const SatelliteMark& mark : chart.satellites) {
        if (!mark.labelled) continue;
        const Box& box = mark.label.box;
        SetColour(cr, kLabelGround);
        // The ground covers grid, arc and tracks behind the label, so its text stays readable.
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_fill(cr);
        DrawText(cr, mark.label);
    }
    for (const SatelliteMark& mark : chart.satellites) {
        SetColour(cr, mark.blocked ? kBlocked : kMark);
        // cairo_show_text leaves a current point after the label, which the circle must not be
        // joined to.
        cairo_new_sub_path(cr);
        cairo_arc(cr, mark.at.x, mark.at.y, chart.markRadius, 0, kFullCircle);
        cairo_fill(cr);
    }
}

// Cairo calls this for each piece of output, with the closure given when the surface or PNG
// writing was set up. A refusal becomes a write error that DrawChart finds in the status. The view
// covers cairo's own buffer, so a sink copies what it wants to keep.
cairo_status_t ToSink(void* closure, const unsigned char* data, unsigned int length) {
    const auto& sink = *static_cast<const ChartSink*>(closure);
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    return sink(bytes) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

using SurfacePointer = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPointer = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

SurfacePointer MakeSurface(const ChartLayout& chart, ChartFormat format, const ChartSink& sink) {
    // The closure is the address of the caller's sink, which must outlive the surface: the SVG and
    // PDF surfaces may write to it until they are finished. ToSink turns it back to const, so the
    // cast changes nothing.
    void* closure = const_cast<ChartSink*>(&sink);
    switch (format) {
        case ChartFormat::Svg: {
            cairo_surface_t* svg =
                cairo_svg_surface_create_for_stream(ToSink, closure, chart.width, chart.height);
            // Gives the document's size in pixels, so a layout 780 wide is 780 px wide.
            cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
            return SurfacePointer(svg, cairo_surface_destroy);
        }
        case ChartFormat::Pdf:
            return SurfacePointer(
                cairo_pdf_surface_create_for_stream(ToSink, closure, chart.width, chart.height),
                cairo_surface_destroy);
        case ChartFormat::Png: break;
    }
    // An image has whole pixels, so a fractional size is rounded up to lose no edge. It holds
    // pixels only; DrawChart does the encoding.
    return SurfacePointer(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(chart.width)),
                                   static_cast<int>(std::ceil(chart.height))),
        cairo_surface_destroy);
}

}  // namespace

TextExtent MeasureChartText(std::string_view text, const TextStyle& style) {
    // A scratch surface: the toy font's metrics do not depend on the target.
    // None is kept, so that ReleaseChartFonts finds nothing in use.
    const SurfacePointer scratch(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1),
                                 cairo_surface_destroy);
    const ContextPointer cr(cairo_create(scratch.get()), cairo_destroy);
    SetFont(cr.get(), style);
    cairo_font_extents_t font;
    cairo_font_extents(cr.get(), &font);
    cairo_text_extents_t extents;
    // A string_view need not end in a NUL, which cairo expects.
    const std::string owned(text);
    cairo_text_extents(cr.get(), owned.c_str(), &extents);
    // The advance counts trailing spaces, which the ink's width would not. Ascent and descent are
    // the font's, so texts of one style are equally high whatever their letters.
    return TextExtent{extents.x_advance, font.ascent, font.descent};
}

bool DrawChart(const ChartLayout& chart, ChartFormat format, const ChartSink& sink) {
    const SurfacePointer surface = MakeSurface(chart, format, sink);
    const ContextPointer cr(cairo_create(surface.get()), cairo_destroy);
    SetColour(cr.get(), kPaper);
    // A new RGB24 image starts out black, so the paper has to be painted.
    cairo_paint(cr.get());
    DrawPlot(cr.get(), chart);
    DrawSky(cr.get(), chart);
    for (const ChartText& text : chart.texts) DrawText(cr.get(), text);
    // The vector surfaces write their one page when finished.
    bool drawn = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
    // Only the PNG is encoded here, and only from a drawing without errors.
    if (format == ChartFormat::Png && drawn) {
        drawn = cairo_surface_write_to_png_stream(
                    surface.get(), ToSink, const_cast<ChartSink*>(&sink)) == CAIRO_STATUS_SUCCESS;
    }
    // Finishing sends the rest of an SVG or PDF through the sink, so a refusal may show only now;
    // hence the surface's status is read after it.
    cairo_surface_finish(surface.get());
    return drawn && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

void ReleaseChartFonts() {
    // Cairo goes first, as its cached fonts hold fontconfig objects that FcFini expects to be
    // released.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace vorn
