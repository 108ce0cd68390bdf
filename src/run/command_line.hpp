#pragma once
// The command line. A run takes no arguments; --help and --version answer on
// standard output and end at once, before the terminal is touched, so they
// work from scripts and package managers without a terminal.

#include <string_view>

namespace vorn {

enum class CommandLineAction { Run, Help, Version, UsageError };

// What the arguments ask for. No argument runs the program; exactly one of
// --help or --version asks for that text; anything else is a usage error.
CommandLineAction ParseCommandLine(int argc, char** argv);

// The short usage text for --help, ending with a line end.
std::string_view UsageText();

// The one-line usage message for standard error, ending with a line end.
std::string_view UsageLine();

// "vorn " and the version of the build, ending with a line end.
std::string_view VersionText();

}  // namespace vorn
