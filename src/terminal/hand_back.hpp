#pragma once
// The bytes that give the terminal back: at the end of a run, and from a
// signal handler, which can do nothing but write them.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

// What undoes the run's changes (scroll region for `rows` rows, colour,
// cursor shape and visibility). keepCursor: for a signal handler, which
// cannot know where the cursor is; resetting the scroll region homes it, so
// it is saved and put back around. Empty on a line-by-line terminal.
std::string RestoreBytes(const TerminalAdapter& adapter, int rows, bool keepCursor);

// The end of the hand-back on a terminal of rows x cols: the restore bytes,
// then the cursor put back where the model's cursor stands.
std::string HandBackBytes(const TerminalAdapter& adapter, const TextScreen& screen, int rows,
                          int cols);

}  // namespace vorn
