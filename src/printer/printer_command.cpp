#include "printer/printer_command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <utility>

#include "process/clock.hpp"

namespace vorn {

namespace {

using Clock = MonotonicClock;
using std::chrono::milliseconds;

// How long a command asked to end (SIGTERM) has before it is made to.
constexpr milliseconds kStopGrace{1000};
// How often the rest of its group is looked at meanwhile.
constexpr milliseconds kGroupLook{10};

enum class CommandState { Running, Ended, Lost };

// The bytes a pipe holds unread; -1 for no descriptor.
int Unread(int fd) {
    int count = 0;
    return fd >= 0 && ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// A read end of our own on the pipe whose write end is `fd`, opened through
// /proc: it lets the write end be closed at once, so that the command sees
// the end of its input as soon as it has read it, while what it leaves
// unread can still be counted. -1 where /proc cannot give one.
int ReopenForReading(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

class CommandPrinter final : public PrinterDestination {
public:
    CommandPrinter(int pipe, pid_t pid, milliseconds patience, const PrinterWatch& watch,
                   int output, std::string* collected);
    ~CommandPrinter() override { Close(); }
    CommandPrinter(const CommandPrinter&) = delete;
    CommandPrinter& operator=(const CommandPrinter&) = delete;

    void Send(unsigned char byte) override;
    FailureCode Close() override;

private:
    CommandState Look();
    bool HasExited() const;
    void Sleep(Clock::time_point until) const;
    CommandState WaitForEnd(Clock::time_point deadline, int input = -1);
    void Stop();
    bool GroupGone();
    void EndGroup();
    void Forget();
    void CollectOutput();

    int pipe_;
    pid_t pid_;
    pid_t group_;  // the command's process group, until nothing of it is left
    int pidfd_;    // readable once the command has ended; -1 on a kernel without pidfds
    milliseconds patience_;
    milliseconds look_;  // how often progress, or without a pidfd the end, is looked at
    const PrinterWatch& watch_;
    int output_;              // what the command wrote, when kept; -1 otherwise
    std::string* collected_;  // where it goes at the close
    bool writeFailed_ = false;
    bool gaveUp_ = false;
    bool gone_ = false;          // reaped, or reaped by someone else
    std::optional<int> status_;  // once reaped here
};

CommandPrinter::CommandPrinter(int pipe, pid_t pid, milliseconds patience,
                               const PrinterWatch& watch, int output, std::string* collected)
    : pipe_(pipe),
      pid_(pid),
      group_(pid),
      pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
      patience_(patience),
      look_(LookInterval(patience)),
      watch_(watch),
      output_(output),
      collected_(collected) {
    if (watch_.commandGroup) watch_.commandGroup(pid_);
}

void CommandPrinter::Send(unsigned char byte) {
    const int error = WriteWithPatience(pipe_, byte, patience_, FIONREAD);
    if (error == 0) return;
    writeFailed_ = true;
    gaveUp_ = error == ETIMEDOUT;
    // A command that has ended or stopped reading is reported where its close
    // would report it: which byte first meets its end is a matter of timing.
    FailRun(error < 0 ? FailureCode::DeviceUnavailable : PrinterWriteFailure(error, std::nullopt),
            FailureSite::PrinterClose);
}

// Whether the command has ended, reaping it if it has. Lost: it cannot be
// accounted for (someone else reaped it).
CommandState CommandPrinter::Look() {
    if (!gone_) {
        int status = 0;
        pid_t reaped = -1;
        do {
            reaped = ::waitpid(pid_, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == 0) return CommandState::Running;
        if (reaped == pid_) status_ = status;
        gone_ = true;
        // Reaped by someone else, the number may already be another's.
        if (!status_) group_ = -1;
        Forget();
    }
    return status_ ? CommandState::Ended : CommandState::Lost;
}

// Ended, not yet reaped: its process group stays reserved meanwhile.
bool CommandPrinter::HasExited() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
}

// Blocks until the command ends or `until`, costing nothing meanwhile.
// Without a pidfd, wakes to look again.
void CommandPrinter::Sleep(Clock::time_point until) const {
    pollfd ended{pidfd_, POLLIN, 0};
    if (pidfd_ < 0) until = std::min(until, Clock::now() + look_);
    ::poll(&ended, pidfd_ >= 0 ? 1 : 0, MillisecondsUntil(until));
}

// With `input`, a read end of the command's input: while what is left there
// falls, the command is taking the report, which starts the patience again.
CommandState CommandPrinter::WaitForEnd(Clock::time_point deadline, int input) {
    int before = Unread(input);
    for (;;) {
        const CommandState state = Look();
        const Clock::time_point now = Clock::now();
        const int unread = Unread(input);
        if (unread < before) deadline = now + patience_;
        before = unread;
        if (state != CommandState::Running || now >= deadline) return state;
        Sleep(input >= 0 ? std::min(deadline, now + look_) : deadline);
    }
}

// The run has given up on the command: its whole group is asked to end, and
// made to after the grace. The group is signalled before the command is
// reaped, so that its number cannot have passed to another process.
void CommandPrinter::Stop() {
    if (gone_) return;
    ::kill(-pid_, SIGTERM);
    const Clock::time_point grace = Clock::now() + kStopGrace;
    while (!HasExited() && Clock::now() < grace) Sleep(grace);
    ::kill(-pid_, SIGKILL);
    WaitForEnd(Clock::now() + kStopGrace);
}

// Whether nothing of the command's group is left: every process of it this
// run is the parent of (the orphans among them) reaped, and none other in it.
bool CommandPrinter::GroupGone() {
    for (;;) {
        const pid_t reaped = ::waitpid(-group_, nullptr, WNOHANG);
        if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
        if (reaped == 0) return false;
        return ::kill(-group_, 0) != 0 && errno == ESRCH;
    }
}

// What the command left running in its group after its shell ended (a job
// put in the background) is ended with it: asked to end, and made to after
// the grace, so that nothing started for the printout outlives the run. Its
// orphans are this run's children (a subreaper's), so the group's number
// stays its own until the last of them is reaped here.
void CommandPrinter::EndGroup() {
    if (group_ < 0) return;
    const auto goneWithin = [this](milliseconds grace) {
        const Clock::time_point until = Clock::now() + grace;
        while (!GroupGone()) {
            if (Clock::now() >= until) return false;
            ::poll(nullptr, 0, static_cast<int>(kGroupLook.count()));
        }
        return true;
    };
    if (!GroupGone()) {
        ::kill(-group_, SIGTERM);
        ::kill(-group_, SIGCONT);  // a stopped job takes its SIGTERM at once
        if (!goneWithin(kStopGrace)) {
            ::kill(-group_, SIGKILL);
            goneWithin(kStopGrace);
        }
    }
    if (watch_.commandGroup) watch_.commandGroup(-1);
    group_ = -1;
}

void CommandPrinter::Forget() {
    if (pidfd_ >= 0) ::close(std::exchange(pidfd_, -1));
    if (watch_.commandGroup && pid_ >= 0 && group_ < 0) watch_.commandGroup(-1);
    pid_ = -1;
}

FailureCode CommandPrinter::Close() {
    if (pipe_ < 0) return FailureCode::Normal;
    FailureCode result = FailureCode::Normal;
    const int input = writeFailed_ ? -1 : ReopenForReading(pipe_);
    if (!writeFailed_ && input < 0) {
        // Without a read end of our own the command must have read all
        // before its input may end.
        const int taken = AwaitTaken(pipe_, patience_);
        if (taken == ETIMEDOUT) {
            result = FailureCode::DeviceTimeout;
        } else if (taken != 0) {
            result = FailureCode::DeviceIoError;  // it ended, or closed its input, unread
        }
    }
    ::close(std::exchange(pipe_, -1));  // end of file for the command
    if (result != FailureCode::DeviceTimeout && !gaveUp_) {
        const CommandState state = WaitForEnd(Clock::now() + patience_, input);
        if (state == CommandState::Running) {
            result = FailureCode::DeviceTimeout;
        } else if (state == CommandState::Lost || !WIFEXITED(*status_) ||
                   WEXITSTATUS(*status_) != 0 || Unread(input) > 0) {
            result = FailureCode::DeviceIoError;  // failed, or ended with the report unread
        }
    }
    if (input >= 0) ::close(input);
    if (result == FailureCode::DeviceTimeout || gaveUp_) Stop();
    Forget();  // not reaped even after SIGKILL: nothing more can be done
    EndGroup();
    CollectOutput();
    return result;
}

// Everything the command wrote, from the start, for the user to read.
void CommandPrinter::CollectOutput() {
    if (output_ < 0) return;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(output_, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        collected_->append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    ::close(std::exchange(output_, -1));
}

// The command gets the ordinary signal dispositions, not this program's, and
// a process group of its own, so that it can be ended as a whole.
void PrepareSpawn(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        sigaddset(&defaults, signal);
    }
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

}  // namespace

std::unique_ptr<PrinterDestination> StartPrinterCommand(const std::string& command,
                                                        milliseconds patience,
                                                        const PrinterWatch& watch,
                                                        std::string* collected) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) FailRun(FailureCode::DeviceUnavailable);
    // Non-blocking on this side only, so a command that stops reading cannot
    // hold the run forever.
    const int flags = ::fcntl(ends[1], F_GETFL);
    if (flags < 0 || ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        FailRun(FailureCode::DeviceUnavailable);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // Its output and its messages, in the order written: kept in memory to be
    // shown later, or on this program's standard error as they come.
    const int output = collected ? ::memfd_create("vorn-printer-output", MFD_CLOEXEC) : -1;
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    } else if (collected) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    }
    posix_spawnattr_t attributes;
    PrepareSpawn(attributes);
    // The command's orphans become this run's children, to be reaped at
    // its end (EndGroup) rather than left to init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::string shell = "sh";
    std::string option = "-c";
    std::string text = command;
    char* arguments[] = {shell.data(), option.data(), text.data(), nullptr};
    // Signals wait from before the start until the watch knows the group: an
    // ending in between would leave the command running after the run.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &previous);
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (failed != 0) {
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::close(ends[1]);
        if (output >= 0) ::close(output);
        FailRun(FailureCode::DeviceUnavailable);
    }
    auto printer =
        std::make_unique<CommandPrinter>(ends[1], child, patience, watch, output, collected);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return printer;
}

}  // namespace vorn
