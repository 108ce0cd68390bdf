#include "run/session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "process/standard_streams.hpp"
#include "run/edit_line.hpp"
#include "terminal/run_terminal.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

[[noreturn]] void TerminalGone() {
    throw RunEnding{EndingKind::TerminalLost, FailureCode::Normal, {}};
}

// After a stop the shell has had the terminal: raw mode again (only while
// the run still has the modes it saved when it took the terminal; with the
// keys read elsewhere, raw output), and every cell painted again at the next
// frame.
void TakeTerminalAgain(Session& session) {
    if (!session.inputIsConsole) {
        EnterRawOutput();
    } else if (TerminalModesSaved() && !EnterRawMode()) {
        MarkLost(session.terminal);
    }
    ForgetTerminal(session.terminal);
}

}  // namespace

void StartRun(Session& session, const Settings& settings,
              std::chrono::milliseconds printerPatience) {
    InstallSignalHandlers();
    // Nothing on standard error until the terminal has been handed back.
    HoldMessages();
    TakeTerminal(OpenRunTerminal());
    const int tty = TakenTerminal();
    session.inputIsConsole = IsRunTerminal(STDIN_FILENO, tty);
    session.outputIsConsole = IsRunTerminal(STDOUT_FILENO, tty);

    const char* term = settings.term ? settings.term->c_str() : nullptr;
    session.locale = settings.locale;
    session.terminal = OpenTerminalAdapter(tty, term, settings.locale, settings.noColour);
    session.screen = MakeScreenFor(session.terminal);
    if (!session.outputIsConsole) RedirectOutput(session.screen);
    StartPrinter(session.printer, settings, printerPatience);
    // Standard error shares the screen: what a print command says is kept
    // for after the terminal has been handed back.
    session.printer.CollectMessages();

    if (session.inputIsConsole) {
        session.keyboard =
            TerminalKeyboard(tty, ProfileOf(session.terminal).caps.keys, session.locale);
        if (!EnterRawMode()) {
            MarkLost(session.terminal);  // nothing is shown on a terminal that cannot be used
            TerminalGone();
        }
    } else {
        session.keyboard = RedirectedKeyboard(STDIN_FILENO, session.locale);
        EnterRawOutput();  // where it cannot, the line ends stay doubled, nothing worse
    }
    SetHandBackBytes(SignalHandBackBytes(session.terminal));
}

void StartPrinter(PrinterChannel& printer, const Settings& settings,
                  std::chrono::milliseconds patience) {
    printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});
    printer.UseDestination(settings.printer, patience);
    printer.UseCharset({settings.printerCharset.value_or(""), settings.locale});
}

void StartTableRun() { InstallWriteSignalHandlers(); }

void StartTablePrinter(PrinterChannel& printer, const Settings& settings,
                       std::chrono::milliseconds patience) {
    InstallSignalHandlers(RunKind::Table);
    StartPrinter(printer, settings, patience);
}

void ShowScreen(Session& session) {
    if (WasContinued()) TakeTerminalAgain(session);
    ShowFrame(session.terminal, session.screen);
    SetHandBackBytes(SignalHandBackBytes(session.terminal));
    if (Lost(session.terminal)) TerminalGone();
    if (!WriteRedirected(session.screen, STDOUT_FILENO, session.locale)) {
        session.outputErrno = errno;
        throw RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}};
    }
}

std::string EditLineOn(Session& session) {
    return EditLine(session.screen, session.keyboard, [&session] { ShowScreen(session); });
}

}  // namespace vorn
