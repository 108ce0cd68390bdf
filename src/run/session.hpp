#pragma once
// The session of one run: the text screen and the terminal that shows it, the
// keyboard, the printer channel; how the run starts and shows its screen
// (endings.hpp: how it ends). A run from the command line (the table) has
// neither screen nor keyboard, but starts its printer the same way.

#include <chrono>
#include <string>

#include "failure/failure.hpp"
#include "process/settings.hpp"
#include "terminal/keyboard.hpp"
#include "terminal/terminal_adapter.hpp"
#include "model/text_screen.hpp"
#include "printer/printer_channel.hpp"
#include "text/text_charset.hpp"

namespace vorn {

struct Session {
    bool inputIsConsole = false;   // standard input is the run's terminal (see IsRunTerminal)
    bool outputIsConsole = false;  // standard output is the run's terminal
    int outputErrno = 0;           // why standard output could not be written
    TextCharset locale;            // the character set of the streams
    TerminalAdapter terminal;
    TextScreen screen;
    Keyboard keyboard;
    PrinterChannel printer;
};

// Starts the run: the signal handlers that hand the terminal back whatever
// happens, messages on standard error held until the hand-back, the terminal
// taken (its descriptor given to the signal owner, see TakenTerminal, raw
// keyboard modes, the signal handlers' hand-back bytes), which streams are
// the terminal, the screen model at the terminal's size, the terminal and the
// printer as the settings name them, with the printer's patience. A terminal
// that does not take raw mode is not usable as one: the run then ends as if it
// had gone away (RunEnding TerminalLost).
void StartRun(Session& session, const Settings& settings,
              std::chrono::milliseconds printerPatience);

// The printer as the settings name it, for either kind of run: its
// destination with `patience`, what its character set is chosen from, and the
// signals owner told what a printout changes (a tty printer's modes, a print
// command's process group), so that an ending by a signal undoes it. Opens
// nothing.
void StartPrinter(PrinterChannel& printer, const Settings& settings,
                  std::chrono::milliseconds patience);

// Starts a run from the command line, which takes no terminal: a write to a
// reader that has gone (SIGPIPE) or past the file size limit (SIGXFSZ) fails
// with its error instead of ending the process. A print command still gets
// both at their defaults.
void StartTableRun();

// The printer of such a run (--print): StartPrinter under the table's signal
// actions, so that an ending by a signal ends the print command and puts a
// tty printer's modes back first. SIGINT (Ctrl-C on a terminal in its
// ordinary modes) ends the run in the same way, as no question is there to
// take a break.
void StartTablePrinter(PrinterChannel& printer, const Settings& settings,
                       std::chrono::milliseconds patience);

// Shows the screen: the terminal taken again first when the program was
// continued after a stop, then what the screen model holds sent to the
// terminal and the redirected standard output, and the signal owner given the
// terminal's hand-back bytes when they have changed. Throws RunEnding when
// either has gone away.
void ShowScreen(Session& session);

// One typed line through the line editor, the screen shown before each wait.
std::string EditLineOn(Session& session);

}  // namespace vorn
