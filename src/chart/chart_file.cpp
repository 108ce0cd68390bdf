#include "chart/chart_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "chart/chart_layout.hpp"
#include "process/standard_streams.hpp"
#include "text/ascii_case.hpp"

namespace vorn {
namespace {

// The mode a file made by open(2) with 0666 would get.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::optional<ChartFormat> ChartFormatOf(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    if (name.size() <= 4) return std::nullopt;  // an ending alone names no file
    if (EndsIgnoringCase(name, ".svg")) return ChartFormat::Svg;
    if (EndsIgnoringCase(name, ".pdf")) return ChartFormat::Pdf;
    if (EndsIgnoringCase(name, ".png")) return ChartFormat::Png;
    return std::nullopt;
}

std::optional<std::string> WriteChartFile(const std::string& path, ChartFormat format,
                                          const ChartRequest& request) {
    const SkyView view = ComputeSkyView(request.site, request.slots);
    // The fonts, loaded by the first measure, are let go on every way out.
    struct FontsReleased {
        ~FontsReleased() { ReleaseChartFonts(); }
    } fontsReleased;
    const ChartLayout chart = LayOutChart(request, view, MeasureChartText);

    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    temporary.assign(pattern.data());

    int error = 0;
    const ChartSink sink = [&](std::string_view bytes) {
        if (WriteAll(fd, bytes)) return true;
        error = errno;
        return false;
    };
    const bool drawn = DrawChart(chart, format, sink);
    if (drawn && fchmod(fd, NewFileMode()) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (drawn && error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (!drawn && error == 0) error = EIO;
    if (error == 0) return std::nullopt;
    unlink(temporary.c_str());
    return Reason(error);
}

}  // namespace vorn
