#pragma once
// The one door into the chart module (vorn-chart.so), which holds this room
// and the drawing libraries, so that a run without a chart maps none of them.
// The program looks the table up by its C name and uses it only when the
// module comes from the same version: the two sides pass C++ objects. No
// exception crosses the door; an ending of the run is handed back as data.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "chart/chart_drawing.hpp"
#include "chart/sky_view.hpp"
#include "failure/failure.hpp"

namespace vorn {

struct ChartWrite {
    std::optional<std::string> error;  // why the file could not be written
    std::optional<RunEnding> ending;   // the engine's fault that ends the run
    std::exception_ptr exception;      // anything else thrown (out of memory)
};

struct ChartModuleTable {
    const char* version;  // VORN_VERSION of the module's build
    std::optional<ChartFormat> (*formatOf)(std::string_view path) noexcept;
    ChartWrite (*write)(const std::string& path, ChartFormat format,
                        const ChartRequest& request) noexcept;
};

}  // namespace vorn

// The name the program asks dlsym for.
#define VORN_CHART_MODULE_ENTRY "vorn_chart_module"

extern "C" const vorn::ChartModuleTable* vorn_chart_module();
