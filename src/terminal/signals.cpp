#include "terminal/signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <vector>

#include "process/standard_streams.hpp"

namespace vorn {
namespace {

constexpr SignalRole kSignals[] = {
    {SIGPIPE, SignalAction::Ignore},      {SIGXFSZ, SignalAction::Refuse},
    {SIGINT, SignalAction::Break},        {SIGTSTP, SignalAction::Stop},
    {SIGTTIN, SignalAction::Stop},        {SIGTTOU, SignalAction::Stop},
    {SIGCONT, SignalAction::Continue},    {SIGWINCH, SignalAction::Resize},
    {SIGHUP, SignalAction::Terminate},    {SIGTERM, SignalAction::Terminate},
    {SIGQUIT, SignalAction::Terminate},   {SIGUSR1, SignalAction::Terminate},
    {SIGUSR2, SignalAction::Terminate},   {SIGALRM, SignalAction::Terminate},
    {SIGVTALRM, SignalAction::Terminate}, {SIGPROF, SignalAction::Terminate},
    {SIGXCPU, SignalAction::Terminate},   {SIGIO, SignalAction::Terminate},
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalAction::Terminate},
#endif
#ifdef SIGPWR
    {SIGPWR, SignalAction::Terminate},
#endif
    {SIGSEGV, SignalAction::Crash},       {SIGBUS, SignalAction::Crash},
    {SIGFPE, SignalAction::Crash},        {SIGILL, SignalAction::Crash},
    {SIGTRAP, SignalAction::Crash},       {SIGSYS, SignalAction::Crash},
    {SIGABRT, SignalAction::Crash},
};

// The run's terminal: what a handler needs to hand it back.
struct TerminalHold {
    volatile std::sig_atomic_t fd = -1;
    volatile std::sig_atomic_t modesSaved = 0;
    termios modes{};
    volatile std::sig_atomic_t handBackLength = 0;
    char handBack[256] = {};
};

// The messages held for standard error until the hand-back, copied where a
// handler can write them out after its own hand-back. Reserved from the
// start: a handler allocates nothing.
struct MessagesHold {
    volatile std::sig_atomic_t length = 0;
    char text[64 * 1024] = {};
};

// What the printer changed: a tty's modes (and, during a stop, the run's
// modes set aside) and the process group of a print command.
struct PrinterHold {
    volatile std::sig_atomic_t fd = -1;
    termios saved{};
    termios during{};
    volatile std::sig_atomic_t group = -1;
};

TerminalHold gTerminal;
PrinterHold gPrinter;
MessagesHold gMessages;

// A break requested from a handler: the flag says so, the pipe wakes a
// blocked poll (for a continue after a stop and a resize too). The flag is
// always set before the pipe is written.
volatile std::sig_atomic_t gBreakRequested = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gWakeWriteFd = -1;
int gWakeReadFd = -1;

alignas(16) char gAltStack[64 * 1024];

bool Held(SignalAction action, RunKind kind) {
    return action == SignalAction::Terminate || action == SignalAction::Stop ||
           (kind == RunKind::Table && action == SignalAction::Break);
}

// Not for a handler: SIGRTMIN and SIGRTMAX are library calls.
sigset_t HeldSignals(RunKind kind = RunKind::Dialogue) noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (const SignalRole& role : kSignals) {
        if (Held(role.action, kind)) sigaddset(&set, role.signo);
    }
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaddset(&set, signo);
    return set;
}

// One write(2) that never waits: the descriptor made non-blocking for it
// alone (its file description may be shared with the shell). Async-signal-
// safe; keeps errno.
ssize_t WriteWithoutWaiting(int fd, const char* data, std::size_t length) noexcept {
    const int savedErrno = errno;
    const int flags = fcntl(fd, F_GETFL);
    const bool blocking = flags != -1 && !(flags & O_NONBLOCK);
    if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = write(fd, data, length);
    const int writeErrno = errno;
    if (blocking) fcntl(fd, F_SETFL, flags);
    errno = n < 0 ? writeErrno : savedErrno;
    return n;
}

// Without waiting: a terminal whose output is stopped (or whose reader has
// stopped reading) must not hold an ending or a stop; what it cannot take
// is lost.
void SendHandBackBytes() noexcept {
    const int fd = gTerminal.fd;
    const auto length = static_cast<std::size_t>(gTerminal.handBackLength);
    if (fd < 0 || length == 0) return;
    [[maybe_unused]] const ssize_t ignored = WriteWithoutWaiting(fd, gTerminal.handBack, length);
}

long MillisecondsSince(const timespec& start) noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1'000'000L;
}

// How long an ending waits at most for standard error to take the messages.
constexpr long kMessagesPatienceMs = 500;

// The messages held, on standard error, as the run's own end would write
// them: standard error waited for only briefly, as a terminal there that
// takes no more must not hold up the ending.
void SendHeldMessagesNow() noexcept {
    const char* data = gMessages.text;
    auto left = static_cast<std::size_t>(gMessages.length);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (left > 0) {
        const ssize_t n = WriteWithoutWaiting(STDERR_FILENO, data, left);
        if (n > 0) {
            data += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        const long waited = MillisecondsSince(start);
        if (n == 0 || (errno != EAGAIN && errno != EINTR) || waited >= kMessagesPatienceMs) {
            return;
        }
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(kMessagesPatienceMs - waited));
    }
}

// Whether the taken terminal is the run's to hand back: the run is its
// foreground job, or it is no controlling terminal at all (a run without
// one uses the terminal on its standard streams). A run in the background
// (started with `&`, or continued with `bg`) leaves the terminal to the
// job that has it. Async-signal-safe; keeps errno.
bool TerminalIsOurs() noexcept {
    const int savedErrno = errno;
    const int fd = gTerminal.fd;
    const pid_t foreground = fd >= 0 ? tcgetpgrp(fd) : -1;
    const bool ours = fd >= 0 && (foreground == getpgrp() || (foreground == -1 && errno == ENOTTY));
    errno = savedErrno;
    return ours;
}

// The saved modes handed back at once, not after the output has drained:
// from a handler, a terminal that never drains must not hold an ending or a
// stop.
void HandBackModesNow() noexcept {
    if (!TerminalModesSaved()) return;
    const int savedErrno = errno;
    tcsetattr(gTerminal.fd, TCSANOW, &gTerminal.modes);
    errno = savedErrno;
}

// TCSANOW: a printer whose output is stopped would never drain.
void PutPrinterModesBack() noexcept {
    const int fd = gPrinter.fd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &gPrinter.saved);
}

void EndPrintCommand() noexcept {
    const pid_t group = gPrinter.group;
    if (group > 0) kill(-group, SIGTERM);
}

void SetAction(int signo, void (*handler)(int), int flags, const sigset_t& mask) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = flags;
    sigaction(signo, &action, nullptr);  // refused only for signals no program may catch
}

extern "C" void OnBreak(int) { RequestBreak(); }

extern "C" void OnRefused(int) {}

// Terminating and crash signals: everything handed back, then the process
// dies of the same signal with its default action (raised again here, it is
// delivered when the handler returns).
extern "C" void OnEnding(int signo) {
    const int saved = errno;
    EndPrintCommand();
    if (TerminalIsOurs()) {
        SendHandBackBytes();
        HandBackModesNow();
    }
    if (gTerminal.fd >= 0) close(gTerminal.fd);
    gTerminal.fd = -1;
    PutPrinterModesBack();
    SendHeldMessagesNow();
    sigset_t none;
    sigemptyset(&none);
    SetAction(signo, SIG_DFL, 0, none);
    errno = saved;
    raise(signo);
}

// A stop from outside (kill -TSTP, -TTIN, -TTOU; the key Ctrl-Z is an
// ordinary key): the shell gets its terminal, and the printer tty its modes,
// back as they were, then the process stops. In the background, where the
// system stops a run that reads the terminal or sets its modes, the terminal
// is another job's: the run stops as it is, until `fg`.
extern "C" void OnStop(int signo) {
    const int saved = errno;
    if (TerminalIsOurs()) {
        SendHandBackBytes();
        HandBackModesNow();
    }
    const int printer = gPrinter.fd;
    const bool printerAside = printer >= 0 && tcgetattr(printer, &gPrinter.during) == 0;
    if (printerAside) tcsetattr(printer, TCSANOW, &gPrinter.saved);

    // The handler's own action is kept and put back afterwards, not made
    // again: the signals it holds name SIGRTMIN, a library call.
    struct sigaction stopAction {};
    stopAction.sa_handler = SIG_DFL;
    sigemptyset(&stopAction.sa_mask);
    struct sigaction ownAction {};
    sigaction(signo, &stopAction, &ownAction);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signo);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signo);

    // Continued (or never stopped, in an orphaned process group): the printer
    // gets the run's modes again at once; the terminal is taken again when
    // the screen is next shown.
    if (printerAside && gPrinter.fd == printer) tcsetattr(printer, TCSANOW, &gPrinter.during);
    gContinued = 1;
    WakeKeyWait();
    sigaction(signo, &ownAction, nullptr);
    errno = saved;
}

// After any stop, SIGSTOP included, the terminal is taken and painted again
// when the screen is next shown; a question that waits is woken for it.
extern "C" void OnContinue(int) {
    gContinued = 1;
    WakeKeyWait();
}

// The terminal changed size: a question that waits shows its screen again,
// which reads the new size.
extern "C" void OnResize(int) { WakeKeyWait(); }

bool IgnoredNow(int signo) {
    struct sigaction action {};
    return sigaction(signo, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void Install(const SignalRole& role) {
    sigset_t none;
    sigemptyset(&none);
    switch (role.action) {
        case SignalAction::Ignore: return SetAction(role.signo, SIG_IGN, 0, none);
        // Caught rather than ignored, so a print command does not inherit it.
        case SignalAction::Refuse: return SetAction(role.signo, OnRefused, SA_RESTART, none);
        case SignalAction::Break: return SetAction(role.signo, OnBreak, SA_RESTART, none);
        case SignalAction::Stop: return SetAction(role.signo, OnStop, SA_RESTART, HeldSignals());
        case SignalAction::Continue: return SetAction(role.signo, OnContinue, SA_RESTART, none);
        case SignalAction::Resize: return SetAction(role.signo, OnResize, SA_RESTART, none);
        case SignalAction::Terminate:
        case SignalAction::Crash: {
            sigset_t all;
            sigfillset(&all);
            return SetAction(role.signo, OnEnding, SA_RESETHAND | SA_ONSTACK, all);
        }
    }
}

}  // namespace

void InstallSignalHandlers(RunKind kind) {
    KeepHeldMessagesWith(KeepHeldMessages);
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    sigaltstack(&stack, nullptr);  // without it a stack overflow dies with nothing handed back
    std::vector<SignalRole> roles(std::begin(kSignals), std::end(kSignals));
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) {
        roles.push_back(SignalRole{signo, SignalAction::Terminate});
    }
    for (SignalRole role : roles) {
        if (kind == RunKind::Table) {
            if (IgnoredNow(role.signo)) continue;
            if (role.action == SignalAction::Break) role.action = SignalAction::Terminate;
        }
        Install(role);
    }
}

void InstallWriteSignalHandlers() {
    for (const SignalRole& role : kSignals) {
        if (role.action == SignalAction::Ignore || role.action == SignalAction::Refuse) {
            Install(role);
        }
    }
}

SignalsHeld::SignalsHeld(RunKind kind) noexcept {
    const sigset_t held = HeldSignals(kind);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void TakeTerminal(int fd) noexcept {
    const SignalsHeld held;
    gTerminal.fd = fd;
    gTerminal.modesSaved = 0;
    gTerminal.handBackLength = 0;
}

int TakenTerminal() noexcept { return gTerminal.fd; }

bool WriteFrame(int fd, std::string_view frame, std::size_t* calls) noexcept {
    const int savedErrno = errno;
    const sigset_t held = HeldSignals();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &held, &previous);
    int error = 0;
    for (std::string_view rest = frame; !rest.empty();) {
        const ssize_t n = WriteWithoutWaiting(fd, rest.data(), rest.size());
        if (calls != nullptr) ++*calls;
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The only wait, and the only time a handler may run: a terminal
            // that takes nothing more holds up no ending.
            pollfd p{fd, POLLOUT, 0};
            ppoll(&p, 1, nullptr, &previous);
        } else if (n == 0 || errno != EINTR) {
            error = n == 0 ? EIO : errno;
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error != 0 ? error : savedErrno;
    return error == 0;
}

void SetHandBackBytes(std::string_view bytes) noexcept {
    const std::size_t length = std::min(bytes.size(), sizeof gTerminal.handBack);
    if (static_cast<std::size_t>(gTerminal.handBackLength) == length &&
        std::memcmp(gTerminal.handBack, bytes.data(), length) == 0) {
        return;
    }
    const SignalsHeld held;
    std::memcpy(gTerminal.handBack, bytes.data(), length);
    gTerminal.handBackLength = static_cast<std::sig_atomic_t>(length);
}

void SaveTerminalModes(const termios& modes) noexcept {
    if (gTerminal.modesSaved) return;
    const SignalsHeld held;
    gTerminal.modes = modes;
    gTerminal.modesSaved = 1;
}

bool TerminalModesSaved() noexcept { return gTerminal.fd >= 0 && gTerminal.modesSaved; }

void HandBackModes() noexcept {
    if (!TerminalModesSaved()) return;
    const int savedErrno = errno;
    // In the background the terminal's modes are the foreground job's, and
    // setting them would stop the run.
    if (TerminalIsOurs()) tcsetattr(gTerminal.fd, TCSADRAIN, &gTerminal.modes);
    gTerminal.modesSaved = 0;
    errno = savedErrno;
}

void KeepHeldMessages(std::string_view held) noexcept {
    constexpr std::string_view kCut = "vorn: more messages than an ending can hold\n";
    constexpr std::size_t kRoom = sizeof gMessages.text;
    const SignalsHeld signals;
    if (held.size() <= kRoom) {
        std::copy(held.begin(), held.end(), gMessages.text);
        gMessages.length = static_cast<std::sig_atomic_t>(held.size());
    } else {
        const std::size_t kept = kRoom - kCut.size();
        std::memcpy(gMessages.text, held.data(), kept);
        std::memcpy(gMessages.text + kept, kCut.data(), kCut.size());
        gMessages.length = static_cast<std::sig_atomic_t>(kRoom);
    }
}

void CloseTerminal() noexcept {
    HandBackModes();
    const int fd = gTerminal.fd;
    TakeTerminal(-1);
    if (fd >= 0) close(fd);
}

void RequestBreak() noexcept {
    gBreakRequested = 1;
    WakeKeyWait();
}

void WakeKeyWait() noexcept {
    const int savedErrno = errno;
    const int fd = gWakeWriteFd;
    if (fd >= 0) {
        const char byte = 'b';
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

int KeyWaitWakeFd() noexcept {
    if (gWakeReadFd < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
        gWakeReadFd = fds[0];
        // The reading end is in place before a handler can write to the other.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        gWakeWriteFd = fds[1];
    }
    return gWakeReadFd;
}

void DrainKeyWaitWakes() noexcept {
    if (gWakeReadFd < 0) return;
    char sink[64];
    while (read(gWakeReadFd, sink, sizeof sink) > 0) {
    }
}

bool BreakRequested() noexcept { return gBreakRequested != 0; }

bool TakeBreakRequest() noexcept {
    if (!gBreakRequested) return false;
    gBreakRequested = 0;
    DrainKeyWaitWakes();
    return true;
}

bool WasContinued() noexcept {
    if (!gContinued) return false;
    gContinued = 0;
    return true;
}

void HoldPrinterModes(int fd, const termios* saved) noexcept {
    const SignalsHeld held;
    if (fd >= 0 && saved != nullptr) gPrinter.saved = *saved;
    gPrinter.fd = saved != nullptr ? fd : -1;
}

void HoldPrinterCommand(pid_t group) noexcept {
    const SignalsHeld held;
    gPrinter.group = group;
}

}  // namespace vorn
