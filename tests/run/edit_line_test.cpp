#include "run/edit_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "failure/failure.hpp"

namespace vorn {
namespace {

// The driver on a pipe: the cursor is shown for each wait and hidden after,
// a break discards what is left and ends the run.
TEST(EditLineTest, OverRedirectedInput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string input =
        "abc\x1b"
        "def\rnext";
    ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    Keyboard keyboard = RedirectedKeyboard(fds[0]);
    TextScreen screen = MakeTextScreen(80, 25);
    EXPECT_EQ(EditLine(screen, keyboard, {}), "def");
    EXPECT_FALSE(CursorOf(screen).visible);
    EXPECT_EQ(RowText(screen, 1).substr(0, 4), "def ");
    try {
        EditLine(screen, keyboard, {});
        ADD_FAILURE() << "the input ended before Enter";
    } catch (const RunEnding& ending) {
        EXPECT_EQ(ending.kind, EndingKind::Failure);
        EXPECT_EQ(ending.code, FailureCode::InputPastEnd);
    }
    close(fds[0]);

    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "Pitt\x03zz\r", 8), 8);
    close(fds[1]);
    keyboard = RedirectedKeyboard(fds[0]);
    screen = MakeTextScreen(80, 25);
    try {
        EditLine(screen, keyboard, {});
        ADD_FAILURE() << "Ctrl-C did not end the run";
    } catch (const RunEnding& ending) {
        EXPECT_EQ(ending.kind, EndingKind::Break);
    }
    EXPECT_EQ(CursorOf(screen).column, 5);
    close(fds[0]);
}

}  // namespace
}  // namespace vorn
