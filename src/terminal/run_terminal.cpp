#include "terminal/run_terminal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <initializer_list>

#include "terminal/signals.hpp"

namespace vorn {
namespace {

// The terminal on a standard stream, opened afresh by its name so that the
// run can read and write it whichever way the stream was opened; a copy of
// the stream when the name cannot be opened.
int OpenStreamTerminal(int fd) noexcept {
    char name[PATH_MAX];
    if (ttyname_r(fd, name, sizeof name) == 0) {
        const int own = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (own >= 0) return own;
    }
    return fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

bool SameDevice(int a, int b) noexcept {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
           first.st_rdev == second.st_rdev;
}

}  // namespace

int OpenRunTerminal() noexcept {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) return tty;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        if (isatty(fd)) return OpenStreamTerminal(fd);
    }
    return -1;
}

bool IsRunTerminal(int fd, int tty) noexcept {
    if (tty < 0 || !isatty(fd)) return false;
    const pid_t session = tcgetsid(fd);
    // (/dev/tty is a device of its own: only the terminal taken from the
    // streams has the same device number as a stream.)
    return (session != -1 && session == getsid(0)) || SameDevice(fd, tty);
}

bool EnterRawOutput() noexcept {
    const int fd = TakenTerminal();
    if (fd < 0) return false;
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground != getpgrp() && !(foreground == -1 && errno == ENOTTY)) return false;
    termios current{};
    if (tcgetattr(fd, &current) != 0) return false;
    SaveTerminalModes(current);
    termios raw = current;
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    return tcsetattr(fd, TCSADRAIN, &raw) == 0;
}

}  // namespace vorn
