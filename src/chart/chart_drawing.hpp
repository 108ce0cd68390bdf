#pragma once
// The chart drawn with cairo onto an SVG, PDF or PNG stream. The layout
// decides where everything goes; this only draws it.

#include <functional>
#include <string_view>

#include "chart/chart_layout.hpp"

namespace vorn {

enum class ChartFormat { Svg, Pdf, Png };

// The text's size in the font the chart is drawn in.
TextExtent MeasureChartText(std::string_view text, const TextStyle& style);

// Receives the encoded chart piece by piece; false stops the drawing.
using ChartSink = std::function<bool(std::string_view bytes)>;

// Draws the layout as one SVG document, one PDF page or one PNG image of the
// layout's size. False when the sink refused bytes or cairo failed.
bool DrawChart(const ChartLayout& chart, ChartFormat format, const ChartSink& sink);

// Frees what cairo and fontconfig keep for the fonts once the drawing is
// done, so that a run ends with nothing of theirs left allocated; they load
// it again when next asked. Only while no cairo object is alive.
void ReleaseChartFonts();

}  // namespace vorn
