#pragma once
// The line editor: one line of up to 255 characters typed and edited at the
// keyboard, echoed on the text screen. EditorStep is the pure state machine
// (keys in, line and echo out); the run's EditLine drives it from the keyboard.

#include <string>

#include "model/keys.hpp"
#include "model/text_screen.hpp"

namespace vorn {

inline constexpr int kMaxLineLength = 255;
// Characters typed ahead are entered together, this many at most.
inline constexpr int kMaxCharacterGroup = 16;

struct EditorState {
    std::string line;
    int cursor = 0;  // 0..line.size(); the screen cursor stands on its cell
    bool insertMode = false;
    std::string group;  // characters collected while more keys were waiting
};

enum class EditorResult { Continue, Enter, Break };

// Begins a line at the screen cursor (where the prompt left it).
void StartEditor(EditorState& state, TextScreen& screen);

// Acts on one key. keyWaiting tells whether another key is already waiting;
// while one is, typed characters are collected instead of entered. On Enter
// the line is state.line; on Break the cursor has been moved to the end of
// the line.
EditorResult EditorStep(EditorState& state, TextScreen& screen, Key key, bool keyWaiting);

}  // namespace vorn
