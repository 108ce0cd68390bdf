// The signal owner in child processes of their own, since its endings end the
// process: what each ending gives back, to the terminal and to the printer.
#include "terminal/signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "process/standard_streams.hpp"
#include "support/pty.hpp"
#include "support/run_vorn.hpp"
#include "terminal/keyboard.hpp"

namespace vorn {
namespace {

constexpr std::string_view kHandBack = "<handed back>";

using test::Pty;

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void Check(bool ok, int code) {
    if (!ok) _exit(code);
}

// In a child: the signal owner takes the terminal on `terminal` (raw mode,
// hand-back bytes) and the printer tty `printer` (output processing off), and a
// print command runs in a process group of its own with `alive` open. Gives
// the command's process id.
pid_t TakeOver(int terminal, int printer, const termios& printerSaved, int alive) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    InstallSignalHandlers();
    TakeTerminal(terminal);
    Check(EnterRawMode(), 90);
    SetHandBackBytes(kHandBack);
    termios printerRaw = printerSaved;
    printerRaw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    Check(tcsetattr(printer, TCSANOW, &printerRaw) == 0, 91);
    HoldPrinterModes(printer, &printerSaved);
    const pid_t command = fork();
    if (command == 0) {
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);  // so that nobody waits for the test's output on it
        dup2(null, STDERR_FILENO);
        execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(command, command);
    HoldPrinterCommand(command);
    close(alive);
    return command;
}

void SignalReady(int ready) { Check(write(ready, "r", 1) == 1, 92); }

void AwaitReady(int ready) {
    char byte = 0;
    pollfd p{ready, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1) << "the child never got ready";
    ASSERT_EQ(read(ready, &byte, 1), 1);
}

// Whether the other end of `fd` was closed within a few seconds.
bool ClosedSoon(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    return poll(&p, 1, 5000) == 1 && read(fd, &byte, 1) == 0;
}

// Every signal whose default action ends the process and that a program can
// catch, but for those with an action of their own: the break key (SIGINT),
// SIGPIPE (ignored) and SIGXFSZ (refused).
std::vector<int> EndingSignals() {
    const std::set<int> others = {SIGKILL, SIGSTOP, SIGTSTP,  SIGTTIN, SIGTTOU, SIGCONT,
                                  SIGCHLD, SIGURG,  SIGWINCH, SIGINT,  SIGPIPE, SIGXFSZ};
    std::vector<int> out;
    for (int signo = 1; signo < 32; ++signo) {
        if (!others.count(signo)) out.push_back(signo);
    }
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) out.push_back(signo);
    return out;
}

TEST(SignalsTest, EveryEndingHandsEverythingBackAndDiesOfItsSignal) {
    for (const int signo : EndingSignals()) {
        SCOPED_TRACE(std::string("signal ") + std::to_string(signo) + " " + strsignal(signo));
        Pty terminal, printer;
        const termios terminalBefore = terminal.Modes();
        const termios printerBefore = printer.Modes();
        int ready[2], alive[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(pipe(alive), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(alive[0]);
            TakeOver(terminal.slave, printer.slave, printerBefore, alive[1]);
            SignalReady(ready[1]);
            for (;;) pause();
        }
        close(alive[1]);
        AwaitReady(ready[0]);
        kill(child, signo);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << "wait status " << status;
        EXPECT_NE(terminal.Arrived().find(kHandBack), std::string::npos);
        EXPECT_TRUE(SameModes(terminal.Modes(), terminalBefore)) << "terminal modes left changed";
        EXPECT_TRUE(SameModes(printer.Modes(), printerBefore)) << "printer modes left changed";
        EXPECT_TRUE(ClosedSoon(alive[0])) << "the print command outlived the run";
        for (int fd : {ready[0], ready[1], alive[0]}) close(fd);
    }
}

// The hand-back bytes held are the last ones set, and a handler sends them only
// after a frame written with the signals held, never inside it.
TEST(SignalsTest, AFrameWrittenWithSignalsHeldIsNeverCut) {
    Pty terminal;
    const pid_t child = fork();
    if (child == 0) {
        InstallSignalHandlers();
        TakeTerminal(terminal.slave);
        SetHandBackBytes("<before the resize>");
        SetHandBackBytes(kHandBack);
        {
            const SignalsHeld held;
            Check(write(terminal.slave, "\x1b[1;", 4) == 4, 93);
            raise(SIGTERM);
            Check(write(terminal.slave, "1H", 2) == 2, 94);
        }
        _exit(95);  // not reached: the held signal ends the process here
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
    EXPECT_EQ(terminal.Arrived(), "\x1b[1;1H" + std::string(kHandBack));
}

// In a child process group of its own, held as a run holds them: the terminal
// and the printer tty, a print command running. Stopped by `stop`, then
// continued.
void StopAndContinue(int stop) {
    Pty terminal, printer;
    const termios terminalBefore = terminal.Modes();
    const termios printerBefore = printer.Modes();
    int ready[2], go[2], alive[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(pipe(alive), 0);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // a process group whose parent is in the session: it can be stopped
        close(alive[0]);
        const pid_t command = TakeOver(terminal.slave, printer.slave, printerBefore, alive[1]);
        Check(!WasContinued(), 96);
        SignalReady(ready[1]);
        char byte = 0;
        Check(read(go[0], &byte, 1) == 1, 97);
        Check(WasContinued(), 98);
        termios now{};
        Check(tcgetattr(printer.slave, &now) == 0 && !(now.c_oflag & OPOST), 99);
        // The next stop is handled the same way: the handler is back, with the
        // ending signals held while it runs.
        struct sigaction again {};
        Check(sigaction(stop, nullptr, &again) == 0 && again.sa_handler != SIG_DFL &&
                  (again.sa_flags & SA_RESTART) && sigismember(&again.sa_mask, SIGTERM) == 1 &&
                  sigismember(&again.sa_mask, SIGRTMIN) == 1,
              100);
        kill(command, SIGKILL);
        _exit(0);
    }
    setpgid(child, child);
    close(alive[1]);
    AwaitReady(ready[0]);
    kill(child, stop);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == stop) << "wait status " << status;
    EXPECT_NE(terminal.Arrived().find(kHandBack), std::string::npos);
    EXPECT_TRUE(SameModes(terminal.Modes(), terminalBefore))
        << "terminal modes kept raw while stopped";
    EXPECT_TRUE(SameModes(printer.Modes(), printerBefore)) << "printer modes kept while stopped";

    kill(child, SIGCONT);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_TRUE(ClosedSoon(alive[0])) << "the print command is still running";
    for (int fd : {ready[0], ready[1], go[0], go[1], alive[0]}) close(fd);
}

// A stop hands back the terminal's modes and the printer tty's; the continue
// gives the printer its run modes again at once (the terminal gets raw mode
// when the session next shows the screen).
TEST(SignalsTest, StopHandsBackAndContinueTakesThePrinterAgain) {
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(stop));
        StopAndContinue(stop);
    }
}

// A terminal whose output is stopped (or whose reader no longer reads) takes
// none of the hand-back bytes: an ending, and a stop, go on without them.
TEST(SignalsTest, AnEndingOrAStopDoesNotWaitForATerminalThatTakesNoOutput) {
    for (const int signo : {SIGTERM, SIGTSTP}) {
        SCOPED_TRACE(strsignal(signo));
        Pty terminal;
        const termios before = terminal.Modes();
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            InstallSignalHandlers();
            TakeTerminal(terminal.slave);
            Check(EnterRawMode(), 90);
            SetHandBackBytes(kHandBack);
            Check(tcflow(terminal.slave, TCOOFF) == 0, 91);
            SignalReady(ready[1]);
            for (;;) pause();
        }
        setpgid(child, child);
        AwaitReady(ready[0]);
        kill(child, signo);
        int status = 0;
        for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG | WUNTRACED) == 0; ++i) {
            usleep(10000);
        }
        const bool ended = signo == SIGTERM ? WIFSIGNALED(status) && WTERMSIG(status) == signo
                                            : WIFSTOPPED(status) && WSTOPSIG(status) == signo;
        EXPECT_TRUE(ended) << "held by the terminal; wait status " << status;
        EXPECT_TRUE(SameModes(terminal.Modes(), before)) << "terminal modes left changed";
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int fd : ready) close(fd);
    }
}

// The messages held for standard error while the run has the terminal come
// after the hand-back when a signal ends the run, as they do at its own end;
// once sent, they are not sent again.
TEST(SignalsTest, AnEndingWritesTheMessagesHeldAfterItsHandBack) {
    const std::string tooMany(70'000, 'm');
    const std::string cut = "vorn: more messages than an ending can hold\n";
    struct Case {
        std::vector<std::string> messages;
        bool sentBefore;
        std::string written;  // on standard error after the hand-back bytes
    };
    const Case cases[] = {
        {{"vorn: one", "two\n"}, false, "vorn: one\ntwo\n"},
        {{"vorn: one", "two\n"}, true, ""},
        {{}, false, ""},
        {{tooMany}, false, tooMany.substr(0, 65'536 - cut.size()) + cut},
    };
    for (const Case& c : cases) {
        Pty terminal;
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(terminal.slave, STDERR_FILENO);
            InstallSignalHandlers();
            HoldMessages();
            TakeTerminal(dup(terminal.slave));
            SetHandBackBytes(kHandBack);
            for (const std::string& message : c.messages) WriteMessage(message);
            if (c.sentBefore) {
                SendHeldMessages();
                Check(write(STDERR_FILENO, "|", 1) == 1, 92);
            }
            SignalReady(ready[1]);
            for (;;) pause();
        }
        AwaitReady(ready[0]);
        // Read as it comes: more than the terminal holds may be written.
        std::string arrived;
        kill(child, SIGTERM);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) arrived += terminal.Arrived();
        arrived += terminal.Arrived();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
        // (The terminal, in the modes a new one has, ends each line with CR LF.)
        std::string lines;
        for (std::size_t at = 0; at < arrived.size(); ++at) {
            if (arrived.compare(at, 2, "\r\n") != 0) lines += arrived[at];
        }
        const std::string before = c.sentBefore ? "vorn: one\ntwo\n|" : "";
        const std::string expected = before + std::string(kHandBack) + c.written;
        EXPECT_TRUE(lines == expected) << "expected " << expected.size() << " bytes, not "
                                       << lines.size() << ": " << lines.substr(0, 80);
        for (int fd : ready) close(fd);
    }
}

// A frame the terminal cannot take (its output stopped) waits for it with
// the ending and stopping signals let through: SIGTERM ends the run, and
// SIGTSTP stops it, at once, and a standard error on that terminal, with
// messages held, holds up the ending no more than briefly.
TEST(SignalsTest, AFrameTheTerminalCannotTakeHoldsUpNoEndingAndNoStop) {
    for (const int signo : {SIGTERM, SIGTSTP}) {
        SCOPED_TRACE(strsignal(signo));
        Pty terminal;
        const termios before = terminal.Modes();
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            dup2(terminal.slave, STDERR_FILENO);
            InstallSignalHandlers();
            HoldMessages();
            WriteMessage("vorn: held");
            TakeTerminal(terminal.slave);
            Check(EnterRawMode(), 90);
            SetHandBackBytes(kHandBack);
            Check(tcflow(terminal.slave, TCOOFF) == 0, 91);
            SignalReady(ready[1]);
            WriteFrame(terminal.slave, std::string(1 << 20, 'x'));
            _exit(93);  // not reached: the terminal takes nothing
        }
        setpgid(child, child);
        AwaitReady(ready[0]);
        usleep(200'000);  // into the wait for the terminal
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the frame did not wait";
        kill(child, signo);
        for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG | WUNTRACED) == 0; ++i) {
            usleep(10000);
        }
        const bool ended = signo == SIGTERM ? WIFSIGNALED(status) && WTERMSIG(status) == signo
                                            : WIFSTOPPED(status) && WSTOPSIG(status) == signo;
        EXPECT_TRUE(ended) << "held by the terminal; wait status " << status;
        EXPECT_TRUE(SameModes(terminal.Modes(), before)) << "terminal modes left changed";
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int fd : ready) close(fd);
    }
}

// The end of the run: the modes handed back, and the run's own descriptor of
// the terminal closed.
TEST(SignalsTest, ClosingHandsTheModesBackAndClosesTheDescriptor) {
    Pty terminal;
    const termios before = terminal.Modes();
    const int taken = dup(terminal.slave);
    ASSERT_GE(taken, 0);
    TakeTerminal(taken);
    ASSERT_TRUE(EnterRawMode());
    EXPECT_FALSE(SameModes(terminal.Modes(), before));
    CloseTerminal();
    EXPECT_TRUE(SameModes(terminal.Modes(), before));
    EXPECT_EQ(TakenTerminal(), -1);
    EXPECT_EQ(fcntl(taken, F_GETFD), -1) << "the terminal's descriptor left open";
}

// SIGXFSZ never ends the run: a write past the file size limit fails with
// EFBIG instead. A command started by the run still gets the default action.
TEST(SignalsTest, FileSizeLimitFailsTheWriteAndStaysDefaultForCommands) {
    const std::string path = test::TempPath("file-size-limit");
    const pid_t writer = fork();
    if (writer == 0) {
        InstallSignalHandlers();
        rlimit limit{16, 16};
        Check(setrlimit(RLIMIT_FSIZE, &limit) == 0, 93);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Check(fd >= 0, 94);
        const std::string bytes(32, 'x');
        Check(write(fd, bytes.data(), bytes.size()) == 16, 95);
        Check(write(fd, bytes.data(), bytes.size()) == -1 && errno == EFBIG, 96);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    unlink(path.c_str());

    const pid_t command = fork();
    if (command == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        InstallSignalHandlers();
        execl("/bin/sh", "sh", "-c", "kill -XFSZ $$; exit 3", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_EQ(waitpid(command, &status, 0), command);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "wait status " << status;
}

}  // namespace
}  // namespace vorn
