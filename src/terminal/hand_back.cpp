#include "terminal/hand_back.hpp"

#include <algorithm>

namespace vorn {

std::string RestoreBytes(const TerminalAdapter& a) {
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
    out += RestoreBytes(a);
    // Resetting the scroll region homes the cursor: put it back.
    const ScreenCursor cursor = CursorOf(s);
    const int row = std::clamp(cursor.row - a.shown.viewTop + 1, 1, rows);
    const int col =
        std::clamp(std::min(cursor.column, ScreenWidth(s)) - a.shown.viewLeft + 1, 1, cols);
    out += CapParam(*a.caps.cup, row - 1, col - 1);
    return out;
}

}  // namespace vorn
