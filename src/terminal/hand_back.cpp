#include "terminal/hand_back.hpp"

#include <algorithm>

namespace vorn {

std::string RestoreBytes(const TerminalAdapter& a, int rows, bool keepCursor) {
    std::string out;
    if (a.lineByLine) return out;
    if (a.caps.csr && rows > 0) {
        const bool keep = keepCursor && a.caps.sc && a.caps.rc;
        if (keep) out += *a.caps.sc;
        out += CapParam(*a.caps.csr, 0, rows - 1);
        if (keep) out += *a.caps.rc;  // before sgr0, since it brings back colours too
    }
    if (a.caps.sgr0) out += *a.caps.sgr0;
    if (a.caps.shapeReset) out += *a.caps.shapeReset;
    if (a.caps.cnorm) out += *a.caps.cnorm;
    return out;
}

std::string HandBackBytes(const TerminalAdapter& a, const TextScreen& s, int rows, int cols) {
    std::string out = RestoreBytes(a, rows, false);
    // Resetting the scroll region homes the cursor: put it back.
    const int row = std::min(s.row, rows);
    const int col = std::min({s.column, s.width, cols});
    out += CapParam(*a.caps.cup, row - 1, col - 1);
    return out;
}

}  // namespace vorn
