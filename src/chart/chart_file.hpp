#pragma once
// The sky chart into a file, whole or not at all.

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart_drawing.hpp"
#include "chart/sky_view.hpp"

namespace vorn {

// The format named by the file name's ending, in any case: .svg, .pdf or
// .png; nullopt for any other name.
std::optional<ChartFormat> ChartFormatOf(std::string_view path);

// Computes, lays out and draws the chart of `request` into `path`. It is
// written under a temporary name in the same folder and renamed over `path`
// only when complete, so a failed write leaves no file behind (nor changes
// one already there); the chart is drawn in memory first, and only the
// writing and the renaming run under `request.holdEndings`. A symbolic link
// is written through to its target; a file there keeps its mode, and one
// that could not be written in place is refused ("Permission denied"). Gives
// nullopt when done, else the reason ("No such file or directory"). Ends the
// run through FailRun on the engine's arithmetic faults, before any file is
// made.
std::optional<std::string> WriteChartFile(const std::string& path, ChartFormat format,
                                          const ChartRequest& request);

}  // namespace vorn
