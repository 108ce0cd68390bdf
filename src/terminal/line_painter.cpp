/*
 * Turns screen changes into a stream of text, CR and line ends that never moves the cursor up.
 * TerminalLine remembers the text, cursor offset and model row last sent. PaintLines first
 * completes the rows above the cursor's, then UpdateLine brings the cursor's row up to date
 * against that memory.
 */
#include "terminal/line_painter.hpp"

#include <algorithm>
#include <string_view>

#include "terminal/terminal_glyphs.hpp"

namespace vorn {
namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Brings the current terminal line to `target` with the cursor after
// `cursor` characters, using nothing but CR and rewriting.
void UpdateLine(const TextCharset& charset, TerminalLine& line, const std::string& target,
                std::size_t cursor, std::string& out) {
    if (target == line.text && cursor == line.col) return;
    std::size_t at;
    // Typing at the end of the line sends just the new characters; "ab" to "abc" sends "c".
    if (line.col == line.text.size() && target.compare(0, line.text.size(), line.text) == 0) {
        AppendGlyphs(charset, std::string_view(target).substr(line.text.size()), out);
        at = target.size();
    } else {
        out += '\r';
        AppendGlyphs(charset, target, out);
        // Blanks cover what a longer old line leaves: "abcd" to "ab" sends two, so the cursor
        // stands at 4 and must be brought back below.
        if (line.text.size() > target.size()) out.append(line.text.size() - target.size(), ' ');
        at = std::max(target.size(), line.text.size());
    }
    if (cursor < at) {
        out += '\r';
        AppendGlyphs(charset, std::string_view(target).substr(0, cursor), out);
    }
    line.text = target;
    line.col = cursor;
}

void EndLine(TerminalLine& line, std::string& out) {
    out += "\r\n";
    line.text.clear();
    line.col = 0;
}

}  // namespace

void PaintLines(const TextCharset& charset, TerminalLine& line, const TextScreen& s,
                const ScreenChanges& changes, std::string& out) {
    if (changes.cleared) {
        if (!line.text.empty()) EndLine(line, out);
        line.row = 1;
    }
    const int width = ScreenWidth(s);
    const int kept = static_cast<int>(changes.scrolledCells.size()) / width;
    auto rowText = [&](int r) {
        // Rows from 0 down are those scrolled away: 0 is the newest, 1 - kept the oldest.
        if (r > 0) return RowText(s, r);
        const auto first = changes.scrolledCells.begin() + (kept - 1 + r) * width;
        std::string text;
        for (auto cell = first; cell != first + width; ++cell) {
            text.push_back(static_cast<char>(cell->ch));
        }
        return text;
    };
    const ScreenCursor cursor = CursorOf(s);
    // Scrolling moved the unfinished line up: from row 25, two scrolls make it 23.
    int row = std::max(line.row - changes.scrolls, 1 - kept);
    const int current = std::clamp(cursor.row, 1, ScreenHeight(s));
    if (current < row) {
        // The cursor went back above the line being written: start afresh.
        EndLine(line, out);
        row = current;
    }
    for (; row < current; ++row) {
        const std::string text(Trimmed(rowText(row)));
        UpdateLine(charset, line, text, text.size(), out);
        EndLine(line, out);
    }
    const std::string full = RowText(s, current);
    const std::size_t at = static_cast<std::size_t>(std::min(cursor.column, width + 1) - 1);
    // Blanks before the cursor are kept: "abc" with the cursor in column 6 gives "abc" and two
    // blanks.
    const std::string target = full.substr(0, std::max(Trimmed(full).size(), at));
    UpdateLine(charset, line, target, at, out);
    line.row = current;
}

// Sends nothing and keeps line.row; the next paint writes without a CR, taking the cursor to be at
// a line's start.
void ForgetLine(TerminalLine& line) {
    line.text.clear();
    line.col = 0;
}

}  // namespace vorn
