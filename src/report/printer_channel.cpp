#include "report/printer_channel.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace vorn {

namespace {

constexpr int kWidth = 80;
constexpr const char* kFirstParallelPort = "/dev/lp0";

using Clock = std::chrono::steady_clock;

void PauseBriefly() {
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
}

int OpenRetrying(const char* path, int flags) {
    for (;;) {
        const int fd = ::open(path, flags, 0666);
        if (fd >= 0 || errno != EINTR) {
            return fd;
        }
    }
}

}  // namespace

PrinterChannel::PrinterChannel() = default;

PrinterChannel::PrinterChannel(std::string destination, std::chrono::milliseconds patience)
    : destination_(std::move(destination)), patience_(patience) {}

PrinterChannel::~PrinterChannel() { ClosePrinter(*this); }

int PrinterChannel::Column() const { return column_; }

int PrinterChannel::Width() const { return kWidth; }

void PrinterChannel::PutChar(unsigned char c) {
    if (!IsOpen()) {
        Open();
    }
    for (const char byte : PrinterBytes(charset_, c)) Send(static_cast<unsigned char>(byte));
    if (c >= 32) {
        ++column_;
    } else if (c == '\r') {
        Send('\n');  // a carriage return always comes with its line feed
        column_ = 0;
    } else if (c == '\b' && column_ > 0) {
        --column_;
    }
    if (c >= 32 && column_ == kWidth) {
        Send('\r');
        Send('\n');
        column_ = 0;
    }
}

void PrinterChannel::PutLineEnd() {
    if (!IsOpen()) {
        Open();
    }
    Send('\r');
    Send('\n');
    column_ = 0;
}

void PrinterChannel::Open() {
    std::string destination;
    if (destination_) {
        destination = *destination_;
    } else if (const char* value = std::getenv("VORN_PRINTER")) {
        destination = value;
    }
    if (destination.starts_with('|')) {
        StartCommand(destination.substr(1));
    } else if (destination.empty()) {
        OpenPath(kFirstParallelPort, true);
    } else {
        OpenPath(destination, false);
    }
}

void PrinterChannel::OpenPath(const std::string& path, bool mustBeDevice) {
    // A missing file is created; a missing device or anything that is neither
    // a character device nor a regular file (a folder, a fifo) is unavailable.
    struct stat before {};
    const bool exists = ::stat(path.c_str(), &before) == 0;
    const bool asFile = !mustBeDevice && (exists ? S_ISREG(before.st_mode) : errno == ENOENT);
    if (!asFile && !(exists && S_ISCHR(before.st_mode))) {
        FailRun(FailureCode::DeviceUnavailable);
    }
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (asFile ? O_APPEND | O_CREAT : 0);
    const int fd = OpenRetrying(path.c_str(), flags);
    if (fd < 0) {
        FailRun(FailureCode::DeviceUnavailable);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 ||
        !(asFile ? S_ISREG(opened.st_mode) : S_ISCHR(opened.st_mode))) {
        ::close(fd);
        FailRun(FailureCode::DeviceUnavailable);
    }
    fd_ = fd;
    if (!asFile) {
        PrepareDevice();
    }
}

void PrinterChannel::PrepareDevice() {
    if (::isatty(fd_)) {
        // No output processing: CR LF must not become CR CR LF.
        termios modes{};
        if (::tcgetattr(fd_, &modes) == 0) {
            savedOutputModes_ = modes.c_oflag;
            modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            ::tcsetattr(fd_, TCSANOW, &modes);
        }
        return;
    }
    // The lp driver otherwise waits forever on a printer that is out of paper
    // or off line; told to abort, it reports the fault at the first byte.
    int status = 0;
    if (::ioctl(fd_, LPGETSTATUS, &status) == 0) {
        lpDevice_ = true;
        ::ioctl(fd_, LPABORT, 1);
    }
}

void PrinterChannel::StartCommand(const std::string& command) {
    // A reader that goes away must show as EPIPE, not end this process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        FailRun(FailureCode::DeviceUnavailable);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The command gets the ordinary signal dispositions, not this program's.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        sigaddset(&defaults, signal);
    }
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string shell = "sh";
    std::string option = "-c";
    std::string text = command;
    char* arguments[] = {shell.data(), option.data(), text.data(), nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    // Non-blocking, so a command that stops reading cannot hold the run forever.
    if (failed != 0 || ::fcntl(ends[1], F_SETFL, O_WRONLY | O_NONBLOCK) != 0) {
        ::close(ends[1]);
        FailRun(FailureCode::DeviceUnavailable);
    }
    fd_ = ends[1];
    command_ = child;
    commandStatus_.reset();
}

void PrinterChannel::Send(unsigned char byte) {
    for (;;) {
        const ssize_t written = ::write(fd_, &byte, 1);
        if (written == 1) {
            return;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno == EAGAIN && command_ >= 0) {
            WaitUntilWritable();
            continue;
        }
        const int error = errno;
        writeFailed_ = true;
        if (written == 0) {
            FailRun(FailureCode::DeviceUnavailable);
        }
        FailRun(PrinterWriteFailure(error, LineStatus()));
    }
}

std::optional<int> PrinterChannel::LineStatus() const {
    int status = 0;
    if (lpDevice_ && ::ioctl(fd_, LPGETSTATUS, &status) == 0) {
        return status;
    }
    return std::nullopt;
}

// The pipe to the command is full: waits for room, as long as the command's
// patience lasts.
void PrinterChannel::WaitUntilWritable() {
    const Clock::time_point deadline = Clock::now() + patience_;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pipe{fd_, POLLOUT, 0};
        const int ready = ::poll(&pipe, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) {
            return;  // writable, or broken: the write tells which
        }
        if (ready == 0 || errno != EINTR) {
            writeFailed_ = true;
            FailRun(FailureCode::DeviceTimeout);
        }
    }
}

// Waits until the command has taken every byte from the pipe. A command that
// ends with bytes still unread did not get the report.
FailureCode PrinterChannel::WaitForReader(Clock::time_point deadline) {
    for (;;) {
        int unread = 0;
        if (::ioctl(fd_, FIONREAD, &unread) != 0 || unread == 0) {
            return FailureCode::Normal;
        }
        if (commandStatus_) {
            return FailureCode::DeviceIoError;
        }
        int status = 0;
        if (::waitpid(command_, &status, WNOHANG) == command_) {
            commandStatus_ = status;  // look at the pipe once more
            continue;
        }
        if (Clock::now() >= deadline) {
            return FailureCode::DeviceTimeout;
        }
        PauseBriefly();
    }
}

FailureCode PrinterChannel::FinishCommand() {
    const Clock::time_point deadline = Clock::now() + patience_;
    FailureCode result = writeFailed_ ? FailureCode::Normal : WaitForReader(deadline);
    ::close(fd_);  // end of file for the command
    if (result == FailureCode::DeviceTimeout) {
        return result;
    }
    while (!commandStatus_) {
        int status = 0;
        const pid_t reaped = ::waitpid(command_, &status, WNOHANG);
        if (reaped == command_) {
            commandStatus_ = status;
        } else if (reaped < 0 && errno != EINTR) {
            return FailureCode::DeviceIoError;  // the command cannot be accounted for
        } else if (Clock::now() >= deadline) {
            return FailureCode::DeviceTimeout;
        } else {
            PauseBriefly();
        }
    }
    if (!WIFEXITED(*commandStatus_) || WEXITSTATUS(*commandStatus_) != 0) {
        result = FailureCode::DeviceIoError;
    }
    return result;
}

FailureCode ClosePrinter(PrinterChannel& channel) {
    if (!channel.IsOpen()) {
        return FailureCode::Normal;
    }
    FailureCode result = FailureCode::Normal;
    if (channel.command_ >= 0) {
        result = channel.FinishCommand();
        channel.command_ = -1;
        channel.commandStatus_.reset();
    } else {
        if (channel.savedOutputModes_) {
            termios modes{};
            if (::tcgetattr(channel.fd_, &modes) == 0) {
                modes.c_oflag = *channel.savedOutputModes_;
                ::tcsetattr(channel.fd_, TCSANOW, &modes);
            }
            channel.savedOutputModes_.reset();
        }
        if (channel.lpDevice_) {
            ::ioctl(channel.fd_, LPABORT, 0);  // the port's setting outlives the close
        }
        // A file system may report a failed write only here.
        if (::close(channel.fd_) != 0 && errno != EINTR) {
            result = FailureCode::DeviceIoError;
        }
    }
    channel.fd_ = -1;
    channel.lpDevice_ = false;
    return result;
}

FailureCode PrinterWriteFailure(int errorNumber, std::optional<int> lineStatus) {
    switch (errorNumber) {
        case ENOSPC:
            return FailureCode::OutOfPaper;
        case ETIMEDOUT:
        case EAGAIN:
            return FailureCode::DeviceTimeout;
        case EIO:
            if (lineStatus) {
                if (*lineStatus & LP_POUTPA) {
                    return FailureCode::OutOfPaper;
                }
                if (!(*lineStatus & LP_PSELECD)) {
                    return FailureCode::DeviceTimeout;
                }
                if (!(*lineStatus & LP_PERRORP)) {  // active low
                    return FailureCode::DeviceFault;
                }
            }
            return FailureCode::DeviceIoError;
        default:
            return FailureCode::DeviceIoError;
    }
}

}  // namespace vorn
