#include "chart/chart_file.hpp"

#include <fcntl.h>
#include <limits.h>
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
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file a name stands for: a symbolic link followed to its target (which
// need not exist yet), as open(2) would write through it. A loop of links is
// ELOOP, as open(2) says.
std::optional<std::string> Target(std::string path, int& error) {
    for (int links = 0; links < 40; ++links) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : FolderOf(path) + next;
    }
    error = ELOOP;
    return std::nullopt;
}

// A hidden name beside `path` for the file while it is written, within the
// longest name a folder takes: ".NAME.XXXXXX", the name cut short if need be.
std::string TemporaryPattern(const std::string& path) {
    const std::string folder = FolderOf(path);
    std::string name = path.substr(folder.size());
    constexpr std::size_t kAround = 8;  // the dot before, and ".XXXXXX"
    if (name.size() > NAME_MAX - kAround) name.resize(NAME_MAX - kAround);
    return folder + "." + name + ".XXXXXX";
}

// Writes the drawn bytes under a temporary name and renames it over `path`;
// errno's reason when that fails, the temporary file removed.
int WriteWhole(const std::string& path, std::string_view bytes, const struct stat* existing) {
    std::string temporary = TemporaryPattern(path);
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    temporary.assign(pattern.data());
    int error = 0;
    if (!WriteAll(fd, bytes)) error = errno;
    const mode_t mode = existing ? existing->st_mode & 07777 : NewFileMode();
    if (error == 0 && fchmod(fd, mode) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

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
    std::string bytes;
    {
        // The fonts, loaded by the first measure, are let go on every way out.
        struct FontsReleased {
            ~FontsReleased() { ReleaseChartFonts(); }
        } fontsReleased;
        const ChartLayout chart = LayOutChart(request, view, MeasureChartText);
        const ChartSink sink = [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        };
        if (!DrawChart(chart, format, sink)) return Reason(EIO);
    }

    int error = 0;
    const std::optional<std::string> target = Target(path, error);
    if (!target) return Reason(error);
    // A file there is replaced only where it could be written in place, and
    // keeps its mode.
    struct stat existing;
    const bool exists = stat(target->c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
        return Reason(errno);
    }
    const std::shared_ptr<void> held = request.holdEndings ? request.holdEndings() : nullptr;
    error = WriteWhole(*target, bytes, exists ? &existing : nullptr);
    if (error == 0) return std::nullopt;
    return Reason(error);
}

}  // namespace vorn
