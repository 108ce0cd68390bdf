// The built program on a pseudo-terminal, ended by a signal while it holds
// its messages for standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "run/pty_program.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

// What a print command said is held until the terminal is handed back; a
// signal at the closing prompt still writes it, after its hand-back.
TEST(SignalEndingRunsTest, ThePrintCommandsWordsSurviveASignalAtTheClosingPrompt) {
    int error[2];
    ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
    const test::PtyRun run =
        test::StartOnPty({.error = error[1], .printer = "|echo 'lp: no such queue'; exit 3"});
    close(error[1]);
    ASSERT_GT(run.pid, 0);
    std::string seen;
    ASSERT_TRUE(test::ReadUntil(run.master, "calculations ?", seen)) << seen;
    const std::string typed = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";
    ASSERT_EQ(write(run.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ASSERT_TRUE(test::ReadUntil(run.master, "Hit any key", seen)) << seen;
    kill(run.pid, SIGTERM);
    const int status = test::WaitEnd(run.pid);
    close(run.master);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(error[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(error[0]);
    EXPECT_EQ(said, "lp: no such queue\n");
}

}  // namespace
}  // namespace vorn
