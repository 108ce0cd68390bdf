#pragma once
// The screen on a terminal that addresses the cursor, one frame at a time:
// the part of the screen in view, the scrolls that feed the terminal's
// history, the clears, and what the terminal shows beside and below the
// screen. The cells themselves are the cell painter's.

#include <optional>
#include <string>

#include "model/text_screen.hpp"
#include "terminal/paint_state.hpp"

namespace vorn {

// Appends to `out` what brings `shown` up to the model, given what changed
// since the last frame and the terminal's size now (nullopt: not known), and
// updates `shown` to match. `handBack`: the cursor is left hidden, for the
// hand-back to show it itself.
void PaintScreen(const TerminalProfile& terminal, TerminalShows& shown,
                 std::optional<TerminalSize> size, const TextScreen& screen,
                 const ScreenChanges& changes, std::string& out, bool handBack);

}  // namespace vorn
