// The built program on a pseudo-terminal that is its controlling terminal,
// and the terminal going away under it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace vorn {
namespace {

struct PtyRun {
    int master = -1;
    pid_t pid = -1;
};

// vorn with the slave side as its controlling terminal and its three
// standard streams; `blocked` is held in its signal mask from the start.
PtyRun StartOnPty(int blocked) {
    PtyRun run;
    run.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) return run;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(run.master, TIOCSWINSZ, &size);
    const std::string slave = ptsname(run.master);
    run.pid = fork();
    if (run.pid == 0) {
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(126);
        for (int stream = 0; stream < 3; ++stream) dup2(fd, stream);
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, blocked);
        sigprocmask(SIG_BLOCK, &held, nullptr);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("VORN_PRINTER");
        alarm(30);  // never hang a test run
        execl(VORN_BINARY, VORN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

// Reads the master side until `text` has arrived; false after ten seconds.
bool ReadUntil(int master, const std::string& text) {
    std::string seen;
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

// The wait status of `pid`, or -1 when it has not ended within ten seconds.
int WaitEnd(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// A terminal that goes away while a question waits, its hang-up signal held
// off: the read side finds it gone and the run ends through the closing
// sequence with status 129, like a write that finds it gone.
TEST(TerminalGoneTest, TheReadSideEndsTheRunThroughTheClosingSequence) {
    const PtyRun run = StartOnPty(SIGHUP);
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(ReadUntil(run.master, "calculations"))
        << "no first question";  // the title says "Calculations"
    close(run.master);
    const int status = WaitEnd(run.pid);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 129);
}

}  // namespace
}  // namespace vorn
