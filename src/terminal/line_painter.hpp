#pragma once
// The screen on a terminal that cannot address the cursor: the text window as
// plain lines, each written once it is complete, the line being edited
// rewritten with nothing but CR.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/paint_state.hpp"

namespace vorn {

// Appends to `out` what brings the terminal's lines up to the model, given
// what changed since the last call (the rows that scrolled away included),
// and updates `line` to match, each glyph as AppendGlyph writes it in
// `charset`.
void PaintLines(const TextCharset& charset, TerminalLine& line, const TextScreen& screen,
                const ScreenChanges& changes, std::string& out);

// The terminal may show anything on its current line: the next call starts
// it afresh.
void ForgetLine(TerminalLine& line);

}  // namespace vorn
