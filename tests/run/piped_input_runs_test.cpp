// The built program with its keys piped in and its screen on a terminal
// (`yes | vorn`): the screen's bytes as written, and a terminal that takes
// nothing more holding up no ending.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "run/pty_program.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

struct PipedRun {
    test::PtyRun run;
    int keys = -1;  // the write end of the program's standard input
};

PipedRun StartWithKeysPiped() {
    PipedRun piped;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return piped;
    piped.run = test::StartOnPty({.input = ends[0]});
    close(ends[0]);
    piped.keys = ends[1];
    return piped;
}

// The terminal's modes, as its master side sees them.
bool Modes(int master, termios& modes) { return tcgetattr(master, &modes) == 0; }

// Each line end reaches the terminal as the screen writes it, CR LF, not
// doubled by the terminal's own output processing, which is off for the run
// alone; the terminal's input modes are not the run's to change.
TEST(PipedInputRunsTest, LineEndsReachTheTerminalAsWritten) {
    const PipedRun piped = StartWithKeysPiped();
    ASSERT_GT(piped.run.pid, 0);
    const std::string keys = "Pittsburgh\n40,30\n79,55\n6.5\n";
    ASSERT_EQ(write(piped.keys, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::string seen;
    ASSERT_TRUE(test::ReadUntil(piped.run.master, "printout ?", seen)) << seen;
    termios during{};
    ASSERT_TRUE(Modes(piped.run.master, during));
    ASSERT_EQ(write(piped.keys, "N\n", 2), 2);
    close(piped.keys);
    const int status = test::WaitEnd(piped.run.pid);
    test::ReadUntil(piped.run.master, "\x1b[24;1H", seen);
    termios after{};
    ASSERT_TRUE(Modes(piped.run.master, after));
    close(piped.run.master);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_NE(seen.find("ASC 1"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("\r\r\n"), std::string::npos) << "line ends doubled by the tty";
    constexpr tcflag_t kCooked = ICANON | ECHO | ISIG;  // a new terminal's, kept throughout
    EXPECT_EQ(during.c_oflag & OPOST, 0u) << "output processing on during the run";
    EXPECT_EQ(during.c_lflag & kCooked, kCooked);
    EXPECT_EQ(after.c_oflag & (OPOST | ONLCR), tcflag_t{OPOST | ONLCR}) << "not handed back";
    EXPECT_EQ(after.c_lflag & kCooked, kCooked);
}

// Keys without end, a terminal nobody reads: the run soon waits for the
// terminal to take more, and SIGTERM ends it there at once.
TEST(PipedInputRunsTest, ATerminalNobodyReadsHoldsUpNoEnding) {
    signal(SIGPIPE, SIG_IGN);  // the keys' writer learns of the end by EPIPE
    const PipedRun piped = StartWithKeysPiped();
    ASSERT_GT(piped.run.pid, 0);
    std::thread yes([keys = piped.keys] {
        const std::string line(4096, 'y');
        while (write(keys, line.data(), line.size()) > 0) {
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(piped.run.pid, SIGTERM);
    const int status = test::WaitEnd(piped.run.pid);
    yes.join();
    close(piped.keys);
    close(piped.run.master);
    ASSERT_NE(status, -1) << "SIGTERM did not end the run";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
}

}  // namespace
}  // namespace vorn
