#pragma once
// The screen on a terminal that addresses the cursor, one frame at a time:
// the part of the screen in view, the scrolls that feed the terminal's
// history, the clears, and what the terminal shows beside and below the
// screen. The cells themselves are the cell painter's.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

// Appends to `out` what brings the terminal up to the model, given what
// changed since the last frame, and updates the shadow to match.
// `handBack`: the cursor is left hidden, for the hand-back to show it itself.
void PaintScreen(TerminalAdapter& adapter, const TextScreen& screen, const ScreenChanges& changes,
                 std::string& out, bool handBack);

}  // namespace vorn
