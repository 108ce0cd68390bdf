/*
 * Finds and loads the shared library that draws the sky chart, and forwards calls to it.
 * LoadChartModule looks in the installed folder, then beside the program, and hands out a
 * ChartModule once the entry function has returned a table of the matching version. FormatOf and
 * WriteFile then go through the function pointers of that table.
 */
#include "loader/chart_module.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <utility>

namespace vorn {
namespace {

#ifdef VORN_CHART_MODULE_NAME

// The folder of the running program, from the kernel's own link.
std::optional<std::filesystem::path> ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

bool Exists(const std::filesystem::path& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

#endif

}  // namespace

std::variant<ChartModule, ChartModuleMissing> LoadChartModule() {
#ifdef VORN_CHART_MODULE_NAME
    const std::optional<std::filesystem::path> folder = ProgramFolder();
    // The flag tells RunTable which failure it has: true gives exit status 1, while false, as at
    // the end of this function, gives a usage error.
    if (!folder) return ChartModuleMissing{true, "the program's own folder is unknown"};
    const std::filesystem::path installed =
        (*folder / VORN_CHART_MODULE_INSTALLED / VORN_CHART_MODULE_NAME).lexically_normal();
    const std::filesystem::path beside = *folder / VORN_CHART_MODULE_NAME;
    const std::filesystem::path* found = Exists(installed) ? &installed
                                         : Exists(beside)  ? &beside
                                                           : nullptr;
    if (!found) {
        return ChartModuleMissing{true, VORN_CHART_MODULE_NAME " is in neither " +
                                            installed.parent_path().string() + " nor " +
                                            folder->string()};
    }
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not at its
    // first call.
    void* handle = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return ChartModuleMissing{true, dlerror()};
    using Entry = const ChartModuleTable* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, VORN_CHART_MODULE_ENTRY));
    const ChartModuleTable* table = entry ? entry() : nullptr;
    // A missing entry function and a null table take the same path as another version.
    if (!table || std::strcmp(table->version, VORN_VERSION) != 0) {
        dlclose(handle);
        return ChartModuleMissing{
            true, found->string() + " is not the chart module of vorn " + VORN_VERSION};
    }
    // The handle stays open, since closing it could unmap the table and the functions it points
    // to.
    return ChartModule(*table);
#else
    return ChartModuleMissing{false, "this vorn is built without the sky chart"};
#endif
}

std::optional<ChartFormat> ChartModule::FormatOf(std::string_view path) const {
    return table_->formatOf(path);
}

std::optional<std::string> ChartModule::WriteFile(const std::string& path, ChartFormat format,
                                                  const ChartRequest& request) const {
    ChartWrite written = table_->write(path, format, request);
    // An ending or exception from the module comes back as a value and is thrown on this side;
    // otherwise the result is the error text, or nothing on success.
    if (written.ending) throw *written.ending;
    if (written.exception) std::rethrow_exception(written.exception);
    return std::move(written.error);
}

}  // namespace vorn
