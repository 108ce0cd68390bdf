// libFuzzer target: random key streams, through the key reader, into the line
// editor, on screens of several widths with the line starting anywhere (also
// right after a prompt that filled its row). After every key: the line holds
// at most 255 characters, the cursor stands on the cell of its index, and the
// cells from the line's start show the line, with blanks where a longer line
// stood before. A break leaves the cursor at the end of the line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/key_reader.hpp"
#include "model/line_editor.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace vorn;

// In the key stream: no byte typed for the escape timeout.
constexpr std::uint8_t kPause = 0xFF;
constexpr int kWidths[] = {80, 40, 60, 132};

struct Setup {
    int width = 80;
    int row = 1;
    int promptLength = 0;
};

struct Editing {
    TextScreen screen;
    EditorState state;
    int start = 0;    // the line's first cell, counted over the rows scrolled away too
    int longest = 0;  // the longest the line has been
};

int AbsoluteCell(const TextScreen& screen) {
    return (CursorOf(screen).row - 1 + PendingChanges(screen).scrolls) * ScreenWidth(screen) +
           CursorOf(screen).column - 1;
}

void Begin(Editing& e, const Setup& setup) {
    e.screen = MakeTextScreen(setup.width, 25, setup.row, 1);
    EchoText(e.screen, std::string(static_cast<std::size_t>(setup.promptLength), '?'));
    StartEditor(e.state, e.screen);
    e.start = AbsoluteCell(e.screen);
    e.longest = 0;
}

void CheckEditing(Editing& e) {
    const EditorState& state = e.state;
    const TextScreen& screen = e.screen;
    const int length = static_cast<int>(state.line.size());
    VORN_FUZZ_CHECK(length <= kMaxLineLength);
    VORN_FUZZ_CHECK(state.cursor >= 0 && state.cursor <= length);
    VORN_FUZZ_CHECK(static_cast<int>(state.group.size()) <= kMaxCharacterGroup);
    if (!state.group.empty()) return;  // collected characters are not shown yet
    e.longest = std::max(e.longest, length);

    VORN_FUZZ_CHECK(CursorOf(screen).column >= 1 && CursorOf(screen).column <= ScreenWidth(screen));
    VORN_FUZZ_CHECK(CursorOf(screen).row >= 1 && CursorOf(screen).row < ScreenHeight(screen));
    VORN_FUZZ_CHECK(AbsoluteCell(screen) == e.start + state.cursor);
    const int first = e.start - PendingChanges(screen).scrolls * ScreenWidth(screen);
    VORN_FUZZ_CHECK(first >= 0 &&
                    first + e.longest <= (ScreenHeight(screen) - 1) * ScreenWidth(screen));
    for (int k = 0; k < e.longest; ++k) {
        const int at = first + k;
        const Cell& cell =
            CellAt(screen, at / ScreenWidth(screen) + 1, at % ScreenWidth(screen) + 1);
        VORN_FUZZ_CHECK(cell.ch == (k < length ? static_cast<unsigned char>(
                                                     state.line[static_cast<std::size_t>(k)])
                                               : ' '));
        VORN_FUZZ_CHECK(cell.attr == ColoursOf(screen).attribute);
    }
}

void Step(Editing& e, const Setup& setup, Key key, bool keyWaiting) {
    const EditorResult result = EditorStep(e.state, e.screen, key, keyWaiting);
    CheckEditing(e);
    if (result == EditorResult::Break) {
        VORN_FUZZ_CHECK(e.state.cursor == static_cast<int>(e.state.line.size()));
    }
    if (result != EditorResult::Continue) Begin(e, setup);  // the next line
}

}  // namespace

// Input: the width, the row and the prompt length, then the key bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    Setup setup;
    setup.width = kWidths[data[0] % std::size(kWidths)];
    setup.row = 1 + data[1] % 24;  // any row of the text window
    setup.promptLength = data[2] % (setup.width + 1);

    Editing e;
    Begin(e, setup);
    KeyReader reader = MakeKeyReader(KeySource::Terminal);
    std::int64_t now = 0;
    auto takeKeys = [&] {
        while (const std::optional<Key> key = NextKey(reader)) {
            Step(e, setup, *key, HasKey(reader));
        }
    };
    for (std::size_t i = 3; i < size; ++i) {
        if (data[i] == kPause) {
            now += kEscapeTimeoutMs;
            ReadKeys(reader, {}, now);
        } else {
            ReadKeys(reader, {reinterpret_cast<const char*>(data + i), 1}, now++);
        }
        takeKeys();
    }
    ReadKeys(reader, {}, now + kEscapeTimeoutMs);
    takeKeys();
    return 0;
}
