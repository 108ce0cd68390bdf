#pragma once
// The screen on a terminal that addresses the cursor: the cells that differ
// from what the terminal shows (the adapter's shadow grid), the scrolls of the
// text window, and the cursor as the model says.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

// Appends to `out` what brings the terminal up to the model and updates the
// shadow to match. `handBack`: the cursor is left hidden, for the hand-back
// to show it itself.
void PaintCells(TerminalAdapter& adapter, const TextScreen& screen, std::string& out,
                bool handBack);

// Marks every cell of the shadow unknown, so the next paint sends it again.
void ForgetShadow(TerminalAdapter& adapter);

}  // namespace vorn
