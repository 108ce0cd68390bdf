// The built program on a pseudo-terminal that is its controlling terminal,
// and the terminal going away under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run/pty_program.hpp"

namespace vorn {
namespace {

// A terminal that goes away while a question waits, its hang-up signal held
// off: the read side finds it gone and the run ends through the closing
// sequence with status 129, like a write that finds it gone.
TEST(TerminalGoneTest, TheReadSideEndsTheRunThroughTheClosingSequence) {
    const test::PtyRun run = test::StartOnPty({.blocked = SIGHUP});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(test::ReadUntil(run.master, "calculations"))
        << "no first question";  // the title says "Calculations"
    close(run.master);
    const int status = test::WaitEnd(run.pid);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 129);
}

}  // namespace
}  // namespace vorn
