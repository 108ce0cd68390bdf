#pragma once
// The session of one run: the text screen and the terminal that shows it, the
// keyboard, the printer channel, and how the run starts (endings.hpp: how it
// ends).

#include <string>

#include "failure/failure.hpp"
#include "process/settings.hpp"
#include "terminal/keyboard.hpp"
#include "terminal/terminal_adapter.hpp"
#include "model/text_screen.hpp"
#include "report/printer_channel.hpp"

namespace vorn {

struct Session {
    bool inputIsConsole = false;   // standard input is the run's terminal (see IsRunTerminal)
    bool outputIsConsole = false;  // standard output is the run's terminal
    int outputErrno = 0;           // why standard output could not be written
    TerminalAdapter terminal;
    TextScreen screen;
    Keyboard keyboard;
    PrinterChannel printer;
};

// Takes the session over: the signal handlers that give the terminal back
// whatever happens, messages on standard error held until the hand-back,
// which streams are the terminal (held by the signal owner, see
// TakenTerminal), raw keyboard modes, the screen model at the terminal's size,
// the terminal and the printer as the settings name them. A terminal that
// does not take raw mode is not usable as one: the run then ends as if it
// had gone away (RunEnding TerminalLost).
void StartRun(Session& session, const Settings& settings);

// Sends what the screen model holds to the terminal and the redirected
// standard output, and gives the signal owner the terminal's restore bytes
// when they have changed. Throws RunEnding when either has gone away.
void ShowScreen(Session& session);

// One typed line through the line editor, the screen flushed before each wait.
std::string EditLineOn(Session& session);

}  // namespace vorn
