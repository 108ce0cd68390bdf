#pragma once
// The blocking loops of the dialogue's keys: a key waited for with the screen
// shown, and the line editor driven by such keys through EditorStep until
// Enter or the break key.

#include <cstddef>
#include <functional>
#include <string>

#include "model/line_editor.hpp"
#include "model/text_screen.hpp"
#include "terminal/keyboard.hpp"

namespace vorn {

// Keys that may be taken one after another without the screen being shown:
// input that never pauses still sees its answers as they come, and what is
// written for them stays bounded.
inline constexpr std::size_t kKeysBetweenShowings = 4096;

// Waits for the next key. `show`, when set, shows the screen: before each
// wait that blocks, and before the next key after kKeysBetweenShowings keys
// taken without a wait.
Key WaitKey(Keyboard& keyboard, const std::function<void()>& show);

// Reads one line from the keyboard until Enter, the keys waited for as
// WaitKey does. Ctrl-C or Ctrl+Break discards the waiting keys and ends the
// run through BreakRun.
std::string EditLine(TextScreen& screen, Keyboard& keyboard, const std::function<void()>& show);

}  // namespace vorn
