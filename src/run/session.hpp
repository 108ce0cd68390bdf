#pragma once
// The session of one run: the text screen and the terminal that shows it, the
// keyboard, the printer channel; how the run starts and shows its screen
// (endings.hpp: how it ends).

#include <chrono>
#include <string>

#include "failure/failure.hpp"
#include "process/settings.hpp"
#include "terminal/keyboard.hpp"
#include "terminal/terminal_adapter.hpp"
#include "model/text_screen.hpp"
#include "printer/printer_channel.hpp"
#include "report/text_charset.hpp"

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

// Shows the screen: the terminal taken again first when the program was
// continued after a stop, then what the screen model holds sent to the
// terminal and the redirected standard output, and the signal owner given the
// terminal's hand-back bytes when they have changed. Throws RunEnding when
// either has gone away.
void ShowScreen(Session& session);

// One typed line through the line editor, the screen shown before each wait.
std::string EditLineOn(Session& session);

}  // namespace vorn
