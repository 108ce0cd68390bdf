// The built program on a pseudo-terminal: without a controlling terminal,
// and with only its standard input on the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "run/pty_program.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

// Started without a controlling terminal (setsid, a supervisor), on a
// terminal on its standard streams: that terminal is the screen and the
// keyboard, in raw mode, as the controlling terminal would be.
TEST(TerminalRunsTest, WithoutAControllingTerminalTheStreamsTerminalIsTheScreen) {
    const test::PtyRun run = test::StartOnPty({.controlling = false});
    ASSERT_GT(run.pid, 0);
    std::string seen;
    ASSERT_TRUE(test::ReadUntil(run.master, "calculations ?", seen)) << seen;
    EXPECT_NE(seen.find("\x1b[1;1H"), std::string::npos) << "no cursor addressing: " << seen;
    // Left moves back over the x: an arrow key, not the characters of its sequence.
    const std::string typed = "Pitx\x1b[Dt\r40,30\r79,55\r6.5\rn\r";
    ASSERT_EQ(write(run.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ASSERT_TRUE(test::ReadUntil(run.master, "for the city of   Pitt", seen)) << seen;
    const int status = test::WaitEnd(run.pid);
    close(run.master);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(seen.find("\r\r\n"), std::string::npos) << "line ends doubled by the tty";
    EXPECT_EQ(seen.find("[D"), std::string::npos) << "Left taken as text";
}

// Standard input alone on the terminal, standard output redirected: the
// closing prompt is for a screen that shows it, so a failure or a break ends
// the run at once; it does not wait for a key nobody was asked for.
TEST(TerminalRunsTest, InputAloneOnTheTerminalEndsWithoutTheClosingPrompt) {
    struct Case {
        std::string typed;
        int status;
        std::string last;  // the end of the redirected output
    };
    const Case cases[] = {
        {"x\r0,0\r79,55\r6.5\r", 11, "Division by zero in module VORN"},
        {"Pitt\x03", 130, "*Break*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        const std::string path = test::TempPath("input-alone");
        const int output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(output, 0);
        const test::PtyRun run = test::StartOnPty({.output = output});
        close(output);
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(test::ReadUntil(run.master, "\x1b[?25h")) << "no question shown";
        ASSERT_EQ(write(run.master, c.typed.data(), c.typed.size()),
                  static_cast<ssize_t>(c.typed.size()));
        const int status = test::WaitEnd(run.pid);
        close(run.master);
        ASSERT_NE(status, -1) << "the run waited at the closing prompt";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
            << "wait status " << status;
        const std::string written = test::ReadFile(path);
        EXPECT_NE(written.find(c.last), std::string::npos) << written;
        EXPECT_EQ(written.find("Hit any key"), std::string::npos) << written;
        unlink(path.c_str());
    }
}

}  // namespace
}  // namespace vorn
