#pragma once
// The built program on a pseudo-terminal: started with the slave side as its
// standard streams (or some of them), as its controlling terminal or without
// one, and driven from the master side.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/pty.hpp"

namespace vorn::test {

struct PtyRun {
    int master = -1;  // the caller's to close
    pid_t pid = -1;
};

struct PtyStart {
    bool controlling = true;        // the pty is the program's controlling terminal
    int blocked = 0;                // a signal held in the program's mask from the start
    int output = -1;                // its standard output instead of the pty
    int input = -1;                 // its standard input instead of the pty
    int error = -1;                 // its standard error instead of the pty
    const char* printer = nullptr;  // VORN_PRINTER (none: unset)
};

// vorn in a session of its own on a fresh 80 x 25 pty, TERM=xterm-256color.
inline PtyRun StartOnPty(const PtyStart& start = {}) {
    Pty pty;
    PtyRun run;
    if (pty.master < 0) return run;
    run.pid = fork();
    if (run.pid == 0) {
        setsid();
        if (start.controlling && ioctl(pty.slave, TIOCSCTTY, 0) != 0) _exit(126);
        for (int stream = 0; stream < 3; ++stream) dup2(pty.slave, stream);
        if (start.output >= 0) dup2(start.output, STDOUT_FILENO);
        if (start.input >= 0) dup2(start.input, STDIN_FILENO);
        if (start.error >= 0) dup2(start.error, STDERR_FILENO);
        sigset_t held;
        sigemptyset(&held);
        if (start.blocked != 0) sigaddset(&held, start.blocked);
        sigprocmask(SIG_SETMASK, &held, nullptr);
        setenv("TERM", "xterm-256color", 1);
        if (start.printer != nullptr) {
            setenv("VORN_PRINTER", start.printer, 1);
        } else {
            unsetenv("VORN_PRINTER");
        }
        alarm(30);  // never hang a test run
        execl(VORN_BINARY, VORN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    run.master = pty.ReleaseMaster();
    return run;
}

// Reads the master side until `text` has arrived, into `seen`; false after
// ten seconds or at the end of the terminal.
inline bool ReadUntil(int master, const std::string& text, std::string& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

inline bool ReadUntil(int master, const std::string& text) {
    std::string seen;
    return ReadUntil(master, text, seen);
}

// The wait status of `pid`, or -1 when it has not ended within ten seconds
// (it is killed then).
inline int WaitEnd(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace vorn::test
