/*
 * Plays a typist against ReadLineInput on an 80 by 25 in-memory screen, then checks the returned
 * values, the rows left behind and the cursor. Ask queues the lines to type, and its callback
 * echoes one line per question, so a rejected line makes the next one be used. Rows and columns
 * count from 1. The last test replaces that callback with one that fails, to see which site the
 * failure carries.
 */
#include "model/line_input.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>

namespace vorn {
namespace {

using K = InputItemKind;

// The flag adds "? " after the prompt: 55 characters plus 2 put the typing at column 58.
const LineInputRequest kLocation{
    "What is the location to be used for these calculations ", true, {K::Text}};
const LineInputRequest kLatitude{
    "(note that Pittsburgh is 40,30)     ", false, {K::Number, K::Number}};
const LineInputRequest kVariation{
    "What is the Magnetic Variation (note that Pittsburgh is 6.5) ", false, {K::Number}};

// A blue screen and a stand-in for the line editor: it echoes the next
// prepared line and notes the column where typing started.
struct LineInputFixture : ::testing::Test {
    TextScreen screen = MakeTextScreen(80, 25);
    std::deque<std::string> typed;
    std::vector<int> typingColumns;

    void SetUp() override {
        SelectTextMode(screen);
        SetColours(screen, 15, 1, 0);
        ClearScreen(screen);
    }

    std::vector<InputValue> Ask(const LineInputRequest& request, std::deque<std::string> lines) {
        typed = std::move(lines);
        return ReadLineInput(
            screen, request,
            [this] {
                // Ends a run that keeps asking; front() on an empty deque would be undefined.
                if (typed.empty()) throw std::runtime_error("asked once too often");
                // Taken before the echo moves the cursor, so it is the column just after the
                // prompt.
                typingColumns.push_back(CursorColumn(screen));
                std::string line = typed.front();
                typed.pop_front();
                EchoText(screen, line);
                return line;
            },
            FailureSite::LatitudeQuestion);
    }

    std::string Row(int row) const {
        std::string text = RowText(screen, row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
        // empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(LineInputFixture, AcceptedLineHandsOverValuesWithoutExtraRows) {
    const auto values = Ask(kLocation, {"  Pittsburgh  "});
    EXPECT_EQ(values, (std::vector<InputValue>{{K::Text, "Pittsburgh", 0}}));
    EXPECT_EQ(typingColumns, (std::vector<int>{58}));
    EXPECT_EQ(Row(1), "What is the location to be used for these calculations ?   Pittsburgh");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(CursorOf(screen).row, 2);
    EXPECT_EQ(CursorOf(screen).column, 1);
}

TEST_F(LineInputFixture, RejectedLineIsAskedAgainFromThePrompt) {
    // One number where two are wanted refuses the whole line; both values come from the second
    // one.
    const auto values = Ask(kLatitude, {"40", "40,30"});
    EXPECT_EQ(values, (std::vector<InputValue>{{K::Number, "", 40}, {K::Number, "", 30}}));
    EXPECT_EQ(typingColumns, (std::vector<int>{37, 37}));
    EXPECT_EQ(Row(1), "(note that Pittsburgh is 40,30)     40");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "Redo from start");
    EXPECT_EQ(Row(4), "(note that Pittsburgh is 40,30)     40,30");
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(CursorOf(screen).row, 5);
    EXPECT_EQ(CursorOf(screen).column, 1);
    EXPECT_EQ(CellAt(screen, 3, 1).attr, 0x1F);
}

TEST_F(LineInputFixture, MessageStandsOnItsOwnRowBeforeRedo) {
    // 1E39 lies above the single-precision limit of about 3.4E38.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {{"6.5%", "Type mismatch"}, {"1E39", "Overflow"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // SetUp runs once per test, not per case, so the screen and the recorded columns start
        // afresh here.
        ClearScreen(screen);
        typingColumns.clear();
        const auto values = Ask(kVariation, {c.line, "6.5"});
        EXPECT_EQ(values, (std::vector<InputValue>{{K::Number, "", 6.5f}}));
        EXPECT_EQ(typingColumns, (std::vector<int>{62, 62}));
        EXPECT_EQ(Row(1), kVariation.prompt + c.line);
        EXPECT_EQ(Row(2), "");
        // The message takes row 3, which pushes the redo line to row 4 and the repeated prompt to
        // row 5.
        EXPECT_EQ(Row(3), c.message);
        EXPECT_EQ(Row(4), "Redo from start");
        EXPECT_EQ(Row(5), kVariation.prompt + "6.5");
        EXPECT_EQ(CursorOf(screen).row, 6);
    }
}

// Input that ends while the line is read is reported at the question; a
// failure that already has a site of its own keeps it.
TEST_F(LineInputFixture, AFailureWhileReadingIsReportedAtTheQuestion) {
    // Neither path returns a string, so FailRun has to leave by throwing.
    const auto failing = [](std::optional<FailureSite> own) {
        return [own]() -> std::string {
            if (own) FailRun(FailureCode::DeviceIoError, *own);
            FailRun(FailureCode::InputPastEnd);
        };
    };
    const struct {
        std::optional<FailureSite> own;
        FailureSite reported;
    } cases[] = {{std::nullopt, FailureSite::VariationQuestion},
                 {FailureSite::PrinterClose, FailureSite::PrinterClose}};
    for (const auto& c : cases) {
        try {
            ReadLineInput(screen, kVariation, failing(c.own), FailureSite::VariationQuestion);
            ADD_FAILURE() << "no failure";
        } catch (const RunEnding& ending) {
            EXPECT_EQ(ending.kind, EndingKind::Failure);
            EXPECT_EQ(ending.where, LocationOf(c.reported));
        }
    }
}

}  // namespace
}  // namespace vorn
