#include "run/command_line.hpp"

#ifndef VORN_VERSION
#error "VORN_VERSION must be defined by the build"
#endif

namespace vorn {

CommandLineAction ParseCommandLine(int argc, char** argv) {
    if (argc <= 1) {
        return CommandLineAction::Run;
    }
    if (argc == 2 && argv[1] != nullptr) {
        const std::string_view argument = argv[1];
        if (argument == "--help") {
            return CommandLineAction::Help;
        }
        if (argument == "--version") {
            return CommandLineAction::Version;
        }
    }
    return CommandLineAction::UsageError;
}

std::string_view UsageText() {
    return "Usage: vorn [--help | --version]\n"
           "\n"
           "Asks for a site (location name, latitude and longitude in degrees and\n"
           "minutes, north and west positive, and the magnetic variation) and shows\n"
           "the elevation and azimuth of 21 geostationary Ku-band satellites; on a\n"
           "\"Y\" or \"y\" to the last question it prints the report.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "Environment:\n"
           "  VORN_PRINTER  where the report is printed: unset or empty for /dev/lp0,\n"
           "                a character device, a file (appended to), or |command\n"
           "  NO_COLOR      when set and not empty, the screen is used without colours\n"
           "\n"
           "See vorn(1) for the dialogue, the editing keys and the exit statuses.\n";
}

std::string_view UsageLine() { return "Usage: vorn [--help | --version]\n"; }

std::string_view VersionText() { return "vorn " VORN_VERSION "\n"; }

}  // namespace vorn
