#include "run/session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include "run/edit_line.hpp"
#include "run/failure_report.hpp"

namespace vorn {
namespace {

// What a signal handler needs to give the terminal back, kept where the
// handler can reach it without calling anything unsafe.
struct EmergencyState {
    int ttyFd = -1;
    char restore[256] = {};
    std::size_t restoreLength = 0;
};
EmergencyState g_emergency;
volatile std::sig_atomic_t g_continued = 0;
int g_outputErrno = 0;
char g_altStack[64 * 1024];

void SendRestoreBytes() {
    if (g_emergency.ttyFd < 0 || g_emergency.restoreLength == 0) return;
    ssize_t ignored = write(g_emergency.ttyFd, g_emergency.restore, g_emergency.restoreLength);
    (void)ignored;
}

void EmergencyRestore() {
    if (g_emergency.ttyFd < 0) return;
    SendRestoreBytes();
    RestoreTerminalModes();
}

extern "C" void OnInterrupt(int) { RequestBreak(); }

// Terminating and crash signals: give the terminal back, then die of the same
// signal with its default action.
extern "C" void OnFatalSignal(int signo) {
    const int saved = errno;
    EmergencyRestore();
    signal(signo, SIG_DFL);
    errno = saved;
    raise(signo);
}

// A stop from outside (kill -TSTP; the key Ctrl-Z is an ordinary key): the
// shell gets its terminal back as it was, then the process stops.
extern "C" void OnStop(int signo) {
    const int saved = errno;
    if (g_emergency.ttyFd >= 0) {
        SendRestoreBytes();
        ApplySavedTerminalModes();
    }
    signal(signo, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signo);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signo);
    // Continued (or never stopped, in an orphaned process group): set the
    // terminal up again either way. Stop this way again next time.
    g_continued = 1;
    WakeKeyWait();
    struct sigaction again {};
    again.sa_handler = OnStop;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    sigaction(signo, &again, nullptr);
    errno = saved;
}

// After any stop, SIGSTOP included, the terminal is set up and painted again
// at the next flush; a question that waits is woken for it.
extern "C" void OnContinue(int) {
    g_continued = 1;
    WakeKeyWait();
}

void InstallSignalHandlers() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);  // a write to a closed pipe fails instead

    struct sigaction interrupt {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    interrupt.sa_flags = SA_RESTART;
    sigaction(SIGINT, &interrupt, nullptr);

    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, nullptr);
    struct sigaction resume {};
    resume.sa_handler = OnContinue;
    sigemptyset(&resume.sa_mask);
    resume.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &resume, nullptr);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);

    struct sigaction fatal {};
    fatal.sa_handler = OnFatalSignal;
    sigfillset(&fatal.sa_mask);
    fatal.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signo : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE}) {
        sigaction(signo, &fatal, nullptr);
    }
}

// Whether fd is this process's controlling terminal. (/dev/tty itself is a
// device of its own, so comparing device numbers with it does not work.)
bool IsControllingTerminal(int fd, int ttyFd) {
    if (ttyFd < 0 || !isatty(fd)) return false;
    const pid_t session = tcgetsid(fd);
    return session != -1 && session == getsid(0);
}

bool LocaleIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

void ShortPause(Session& session) {
    FlushSession(session);
    timespec pause{0, 150'000'000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

int ExitStatus(const RunEnding& ending) {
    switch (ending.kind) {
        case EndingKind::Normal: return 0;
        case EndingKind::Failure: return static_cast<int>(ending.code);
        case EndingKind::Break: return 130;
        case EndingKind::OutputLost: return 1;
        case EndingKind::TerminalLost: return 129;
    }
    return 1;
}

}  // namespace

void StartRun(Session& session) {
    InstallSignalHandlers();
    // A standard stream that was closed gets /dev/null in its place, so that
    // no file opened later (the terminal, the printer) can take its number.
    // Standard input then ends at once; standard output is reported as lost
    // at its first write.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) session.outputClosed = true;
        const int null = open("/dev/null", O_RDWR);
        if (null != -1 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    session.ttyFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    session.inputIsConsole = IsControllingTerminal(STDIN_FILENO, session.ttyFd);
    session.outputIsConsole = IsControllingTerminal(STDOUT_FILENO, session.ttyFd);

    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    session.terminal = OpenTerminalAdapter(session.ttyFd, term, LocaleIsUtf8(),
                                           noColour != nullptr && *noColour != '\0');
    session.screen = MakeScreenFor(session.terminal);
    session.screen.outputRedirected = !session.outputIsConsole;

    if (session.inputIsConsole) {
        session.keyboard = TerminalKeyboard(session.ttyFd, term);
        EnterRawMode(session.ttyFd);
    } else {
        session.keyboard = RedirectedKeyboard(STDIN_FILENO, session.terminal.utf8);
    }

    g_emergency.ttyFd = session.ttyFd;
    const std::string_view restore = EmergencyRestoreBytes(session.terminal);
    g_emergency.restoreLength = std::min(restore.size(), sizeof g_emergency.restore);
    std::memcpy(g_emergency.restore, restore.data(), g_emergency.restoreLength);
}

void FlushSession(Session& session) {
    if (g_continued) {
        g_continued = 0;
        // Only while the run still holds the terminal's modes.
        if (SavedTerminalFd() >= 0) EnterRawMode(session.ttyFd);
        ForgetTerminal(session.terminal);
    }
    FlushScreen(session.terminal, session.screen);
    if (session.terminal.lost) throw RunEnding{EndingKind::TerminalLost, FailureCode::Normal, {}};
    if (session.outputClosed && !session.screen.redirected.empty()) {
        session.screen.redirected.clear();
        g_outputErrno = EBADF;
        throw RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}};
    }
    if (!FlushRedirected(session.screen, STDOUT_FILENO, session.terminal.utf8)) {
        g_outputErrno = errno;
        throw RunEnding{EndingKind::OutputLost, FailureCode::Normal, {}};
    }
}

std::string EditLineOn(Session& session) {
    return EditLine(session.screen, session.keyboard, [&session] { FlushSession(session); });
}

int EndRun(Session& session) { return FinishRun(session, RunEnding{EndingKind::Normal, {}, {}}); }

int FinishRun(Session& session, const RunEnding& first) {
    RunEnding ending = first;
    TextScreen& screen = session.screen;
    try {
        if (ending.kind == EndingKind::Failure) {
            PlainLineBreak(screen);
            WritePlainText(screen, FailureReportText(ending));
            PlainLineBreak(screen);
        } else if (ending.kind == EndingKind::Break) {
            WritePlainText(screen, "*Break*");
        }

        // A spooler command that failed or hung has not printed the report:
        // that is a failure of its own, reported like any other when the run
        // was fine.
        const auto closeWhere = SourceLocation::current();
        const FailureCode closed = ClosePrinter(session.printer);
        if (closed != FailureCode::Normal && ending.kind == EndingKind::Normal) {
            ending = RunEnding{EndingKind::Failure, closed, LocationOf(closeWhere)};
            PlainLineBreak(screen);
            WritePlainText(screen, FailureReportText(ending));
            PlainLineBreak(screen);
        }

        const bool failed = ending.kind == EndingKind::Failure || ending.kind == EndingKind::Break;
        if (failed && session.inputIsConsole && session.outputIsConsole) {
            PlainLineBreak(screen);
            WritePlainText(screen, "Hit any key to return to system");
            ShortPause(session);
            DiscardKeys(session.keyboard);
            WaitKey(session.keyboard, [&session] { FlushSession(session); });
            PlainLineBreak(screen);
        }
        RestoreScreen(screen);
        FlushSession(session);
    } catch (const RunEnding& lost) {
        if (lost.kind == EndingKind::OutputLost || lost.kind == EndingKind::TerminalLost) {
            if (ending.kind == EndingKind::Normal) ending = lost;
        }
    }
    if (ending.kind == EndingKind::OutputLost) {
        const char* why = std::strerror(g_outputErrno);
        std::string message = "vorn: cannot write standard output: ";
        message += why;
        message += "\n";
        ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
        (void)ignored;
    }
    ReleaseTerminal(session.terminal, screen);
    RestoreTerminalModes();
    g_emergency.ttyFd = -1;
    return ExitStatus(ending);
}

}  // namespace vorn
