#pragma once
// The screen on a terminal that cannot address the cursor: the text window as
// plain lines, each written once it is complete, the line being edited
// rewritten with nothing but CR.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

// Appends to `out` what brings the terminal's lines up to the model, given
// what changed since the last call (the rows that scrolled away included).
void PaintLines(TerminalAdapter& adapter, const TextScreen& screen, const ScreenChanges& changes,
                std::string& out);

}  // namespace vorn
