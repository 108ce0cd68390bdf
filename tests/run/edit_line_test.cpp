#include "run/edit_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "failure/failure.hpp"

namespace vorn {
namespace {

// A pipe holding `bytes`; its writing end is closed unless kept.
int PipeWith(const std::string& bytes, int* keptWriter = nullptr) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (keptWriter != nullptr) {
        *keptWriter = fds[1];
    } else {
        close(fds[1]);
    }
    return fds[0];
}

// Keys already there are taken without showing the screen; a wait that
// blocks (here for the lone Esc's time-out) shows it first, once.
TEST(EditLineTest, TheScreenIsShownBeforeAWaitThatBlocks) {
    int writer = -1;
    Keyboard keyboard = TerminalKeyboard(PipeWith("ab\x1b", &writer), {});
    int showings = 0;
    const auto show = [&] { ++showings; };
    EXPECT_EQ(WaitKey(keyboard, show), 'a');
    EXPECT_EQ(WaitKey(keyboard, show), 'b');
    EXPECT_EQ(showings, 0);
    EXPECT_EQ(WaitKey(keyboard, show), keys::Esc);
    EXPECT_EQ(showings, 1);
    close(writer);
    close(keyboard.fd);
}

// Input that never lets the wait block (`yes | vorn`): the screen is still
// shown every kKeysBetweenShowings keys, so the answers come as the lines do.
TEST(EditLineTest, InputThatNeverPausesStillHasTheScreenShown) {
    const std::size_t count = 3 * kKeysBetweenShowings + 10;
    Keyboard keyboard = RedirectedKeyboard(PipeWith(std::string(count, 'y')));
    std::size_t taken = 0;
    std::vector<std::size_t> shownAfter;
    try {
        for (;;) {
            WaitKey(keyboard, [&] { shownAfter.push_back(taken); });
            ++taken;
        }
    } catch (const RunEnding&) {
    }
    EXPECT_EQ(taken, count);
    const std::size_t every = kKeysBetweenShowings;
    EXPECT_EQ(shownAfter, (std::vector<std::size_t>{every, 2 * every, 3 * every}));
    close(keyboard.fd);
}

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
