#pragma once
// A run from the command line: the site from the options, the table on
// standard output, and the printed report on --print. No dialogue, no screen,
// no terminal mode is touched.

#include <chrono>

#include "process/settings.hpp"
#include "table/command_line.hpp"

namespace vorn {

// Gives the exit status: 0; 2 for a missing or malformed value (named on
// standard error); the failure code of an arithmetic or printer failure,
// whose one-line report goes to standard error; 1 when standard output
// cannot be written, closed included ("vorn: write error: ..." on standard
// error). The printer, its character set and the locale are the settings';
// the printer is given `printerPatience`.
int RunTable(const TableOptions& options, const Settings& settings,
             std::chrono::milliseconds printerPatience);

}  // namespace vorn
