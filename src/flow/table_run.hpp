#pragma once
// A run from the command line: the site from the options, the table on
// standard output, and the printed report on --print. No dialogue, no screen,
// no terminal mode is touched.

#include <chrono>

#include "process/settings.hpp"
#include "printer/printer_channel.hpp"
#include "printer/printer_charset.hpp"
#include "run/command_line.hpp"

namespace vorn {

// Gives the exit status: 0; 2 for a missing or malformed value (named on
// standard error); the failure code of an arithmetic or printer failure,
// whose one-line report goes to standard error; 1 when standard output
// cannot be written, closed included ("vorn: write error: ..." on standard
// error). The printer, its character set and the locale are the settings';
// the printer is given `printerPatience`.
int RunTable(const TableOptions& options, const Settings& settings,
             std::chrono::milliseconds printerPatience);

// What the dialogue's signal table does for writes, for a run without it: a
// write to a reader that has gone (SIGPIPE) or past the file size limit
// (SIGXFSZ) fails with its error instead of ending the process. A print
// command still gets both at their defaults.
void IgnoreWriteSignals();

// The printer of --print, choosing its character set so, under the dialogue's
// signal table: an ending by a signal ends the print command and puts a tty
// printer's modes back first. SIGINT (Ctrl-C on a terminal in its ordinary
// modes) ends the run in the same way, as no question is there to take a
// break.
void PreparePrinter(PrinterChannel& printer, PrinterCharsetChoice charset);

}  // namespace vorn
