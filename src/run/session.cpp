#include "run/session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "run/edit_line.hpp"
#include "terminal/locale.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

[[noreturn]] void TerminalGone() {
    throw RunEnding{EndingKind::TerminalLost, FailureCode::Normal, {}};
}

// A standard stream that was closed gets /dev/null in its place, so that no
// file opened later (the terminal, the printer) can take its number. Standard
// input then ends at once; standard output is reported as lost at its first
// write.
void FillClosedStreams(Session& session) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) session.outputClosed = true;
        const int null = open("/dev/null", O_RDWR);
        if (null != -1 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

// Whether fd is this process's controlling terminal. (/dev/tty itself is a
// device of its own, so comparing device numbers with it does not work.)
bool IsControllingTerminal(int fd, int ttyFd) {
    if (ttyFd < 0 || !isatty(fd)) return false;
    const pid_t session = tcgetsid(fd);
    return session != -1 && session == getsid(0);
}

}  // namespace

void StartRun(Session& session) {
    InstallSignalHandlers();
    FillClosedStreams(session);
    HoldTerminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    const int tty = HeldTerminal();
    session.inputIsConsole = IsControllingTerminal(STDIN_FILENO, tty);
    session.outputIsConsole = IsControllingTerminal(STDOUT_FILENO, tty);

    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    session.terminal =
        OpenTerminalAdapter(tty, term, LocaleIsUtf8(), noColour != nullptr && *noColour != '\0');
    session.screen = MakeScreenFor(session.terminal);
    if (!session.outputIsConsole) RedirectOutput(session.screen);
    // What a printout changes (a tty printer's modes, a print command's
    // process group) is told to the signals owner, so that an ending by a
    // signal can undo it.
    session.printer.SetWatch({HoldPrinterModes, HoldPrinterCommand});

    if (session.inputIsConsole) {
        session.keyboard = TerminalKeyboard(tty, term);
        if (!EnterRawMode()) {
            session.terminal.lost = true;  // nothing is drawn on a terminal that cannot be used
            TerminalGone();
        }
    } else {
        session.keyboard = RedirectedKeyboard(STDIN_FILENO, session.terminal.utf8);
    }
    SetRestoreBytes(EmergencyRestoreBytes(session.terminal));
}

void FlushSession(Session& session) {
    if (TakeContinued()) {
        // Raw mode again only while the run still holds the terminal's modes.
        if (TerminalModesSaved() && !EnterRawMode()) session.terminal.lost = true;
        ForgetTerminal(session.terminal);
    }
    FlushScreen(session.terminal, session.screen);
    SetRestoreBytes(EmergencyRestoreBytes(session.terminal));
    if (session.terminal.lost) TerminalGone();
    if (session.outputClosed && !TakeRedirected(session.screen).empty()) {
        session.outputErrno = EBADF;
        throw RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}};
    }
    if (!FlushRedirected(session.screen, STDOUT_FILENO, session.terminal.utf8)) {
        session.outputErrno = errno;
        throw RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}};
    }
}

std::string EditLineOn(Session& session) {
    return EditLine(session.screen, session.keyboard, [&session] { FlushSession(session); });
}

}  // namespace vorn
