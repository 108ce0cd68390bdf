#pragma once
// The blocking driver of the line editor: keys from the keyboard through
// EditorStep until Enter or the break key.

#include <functional>
#include <string>

#include "model/line_editor.hpp"
#include "model/text_screen.hpp"
#include "terminal/keyboard.hpp"

namespace vorn {

// Reads one line from the keyboard until Enter. `show` shows the screen before
// the editor blocks for a key. Ctrl-C or Ctrl+Break discards the waiting keys
// and ends the run through BreakRun.
std::string EditLine(TextScreen& screen, Keyboard& keyboard, const std::function<void()>& show);

}  // namespace vorn
