#include "terminal/hand_back.hpp"

#include <algorithm>

namespace vorn {
namespace {

// Whether a row of the model shows a character in the columns in view.
bool Drawn(const TextScreen& s, int row, int firstCol, int lastCol) {
    for (int col = firstCol; col <= lastCol; ++col) {
        if (CellAt(s, row, col).ch != ' ') return true;
    }
    return false;
}

}  // namespace

std::string UndoBytes(const TerminalAdapter& a) {
    std::string out;
    if (a.lineByLine) return out;
    if (a.caps.sgr0) out += *a.caps.sgr0;
    if (a.caps.shapeReset) out += *a.caps.shapeReset;
    if (a.caps.cnorm) out += *a.caps.cnorm;
    return out;
}

std::string HandBackBytes(const TerminalAdapter& a, const TextScreen& s, int rows, int cols) {
    std::string out;
    if (a.caps.csr && rows > 0) out += CapParam(*a.caps.csr, 0, rows - 1);
    out += UndoBytes(a);
    // The shell goes on at the start of a line below everything the run drew
    // in view: the cursor's own row only when it stands at the start of a
    // row that is blank, as after the answer of a full screen; the row after
    // the last one written otherwise, as after the echo of answers whose
    // line ends went to a redirected standard output.
    const ScreenCursor cursor = CursorOf(s);
    const int width = ScreenWidth(s);
    const int lastRow = std::min(ScreenHeight(s), a.shown.viewTop + rows - 1);
    const int firstCol = std::max(a.shown.viewLeft, 1);
    const int lastCol = std::min(width, a.shown.viewLeft + cols - 1);
    int fresh = std::min(cursor.column, width) > 1 ? cursor.row + 1 : cursor.row;
    for (int row = std::max(cursor.row, 1); row <= lastRow; ++row) {
        if (Drawn(s, row, firstCol, lastCol)) fresh = std::max(fresh, row + 1);
    }
    const int row = fresh - a.shown.viewTop + 1;
    // Resetting the scroll region homes the cursor: it is always placed.
    if (row > rows) {
        // Below the terminal's last row: a line feed there scrolls it up.
        out += CapParam(*a.caps.cup, std::max(rows, 1) - 1, 0);
        out += '\n';
    } else {
        out += CapParam(*a.caps.cup, std::max(row, 1) - 1, 0);
    }
    return out;
}

std::string LineHandBackBytes(const TerminalAdapter& a) {
    return a.line.text.empty() && a.line.col == 0 ? std::string() : std::string("\r\n");
}

}  // namespace vorn
