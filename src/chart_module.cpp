// The chart module's entry: the chart room's file writer behind the table
// that the program's loader looks up.

#include "chart/chart_entry.hpp"
#include "chart/chart_file.hpp"

namespace {

std::optional<vorn::ChartFormat> FormatOf(std::string_view path) noexcept {
    return vorn::ChartFormatOf(path);
}

vorn::ChartWrite Write(const std::string& path, vorn::ChartFormat format,
                       const vorn::ChartRequest& request) noexcept {
    vorn::ChartWrite result;
    try {
        result.error = vorn::WriteChartFile(path, format, request);
    } catch (const vorn::RunEnding& ending) {
        result.ending = ending;
    } catch (...) {
        result.exception = std::current_exception();
    }
    return result;
}

constexpr vorn::ChartModuleTable kTable{VORN_VERSION, FormatOf, Write};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vorn::ChartModuleTable*
vorn_chart_module() {
    return &kTable;
}
