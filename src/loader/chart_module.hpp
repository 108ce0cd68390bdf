#pragma once
// The chart module, loaded only when a run asks for a chart: the drawing
// libraries (cairo, fontconfig and what they bring) stay out of every other
// run.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chart/chart_entry.hpp"

namespace vorn {

struct ChartModuleMissing {
    bool built = true;  // false: this build has no chart at all
    std::string reason;
};

class ChartModule;

// Loads vorn-chart.so from the private library folder of the program's
// installation (/usr/lib/x86_64-linux-gnu/vorn for /usr/bin/vorn) or, in a
// build tree, from beside the program.
std::variant<ChartModule, ChartModuleMissing> LoadChartModule();

// The module stays loaded to the end of the run: unloaded, what cairo and
// fontconfig keep for themselves would leave with their globals, and the
// leak checkers would count it as lost.
class ChartModule {
public:
    // As the chart room's ChartFormatOf.
    std::optional<ChartFormat> FormatOf(std::string_view path) const;

    // As the chart room's WriteChartFile: nullopt when written, else the
    // reason; the engine's faults end the run (RunEnding) as they do there.
    std::optional<std::string> WriteFile(const std::string& path, ChartFormat format,
                                         const ChartRequest& request) const;

private:
    friend std::variant<ChartModule, ChartModuleMissing> LoadChartModule();
    explicit ChartModule(const ChartModuleTable& table) : table_(&table) {}

    const ChartModuleTable* table_;
};

}  // namespace vorn
