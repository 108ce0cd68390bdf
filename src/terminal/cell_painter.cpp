#include "terminal/cell_painter.hpp"

#include <algorithm>

#include "terminal/terminal_glyphs.hpp"

namespace vorn {
namespace {

bool IsBlank(int packed) { return packed != kUnknownCell && (packed & 0xFF) == ' '; }

}  // namespace

int& CellPainter::Shadow(int row, int col) {
    return shown.shadow[static_cast<std::size_t>((row - 1) * width + (col - 1))];
}

// The attribute a cell shows with: everything alike without colours, and no
// blink where the terminal cannot blink.
int CellPainter::Shown(unsigned char attr) const {
    if (!t.colour) return 0x07;
    return t.caps.blink ? attr : (attr & 0x7F);
}

int CellPainter::Packed(const Cell& cell) const { return cell.ch | (Shown(cell.attr) << 8); }

// Whether a terminal cell looks like `cell`: the same character in the same
// colours, or a blank on the same background, whatever its foreground.
bool CellPainter::Shows(int shadow, const Cell& cell) const {
    if (shadow == Packed(cell)) return true;
    return cell.ch == ' ' && IsBlank(shadow) &&
           ((shadow >> 8) & kBackground) == (Shown(cell.attr) & kBackground);
}

// Erasing fills with the current background only on bce terminals, or
// without colours, where the default background is the one wanted.
bool CellPainter::CanErase() const { return !t.colour || t.caps.bce; }

int CellPainter::ViewRows() const { return std::min(height, shown.rows); }
int CellPainter::ViewCols() const { return std::min(width, shown.cols); }
bool CellPainter::Fits() const { return shown.rows >= height && shown.cols >= width; }

// Where clearing and erasing to the end of the screen reach nothing beside or
// below the model's cells.
bool CellPainter::SameSize() const { return shown.rows == height && shown.cols == width; }

// The cursor is hidden before it would be seen jumping or travelling. A run
// written where a shown cursor already stands (the echo of typing) moves it
// just as the typed text does, and is sent with it shown.
void CellPainter::HideCursor() {
    if (shown.cursorVisible && t.caps.civis) {
        out += *t.caps.civis;
        shown.cursorVisible = false;
    }
}

void CellPainter::SetAttr(int attr) {
    if (attr == shown.attr) return;
    const TerminalCaps& c = t.caps;
    if (!t.colour) {
        if (c.sgr0) out += *c.sgr0;
        shown.attr = attr;
        return;
    }
    const int from = shown.attr;
    const bool sixteen = c.colors >= 16;
    auto bold = [&](int x) { return !sixteen && (x & 0x08) != 0; };
    auto blink = [](int x) { return (x & 0x80) != 0; };
    const bool reset =
        from == kUnknownCell || (bold(from) && !bold(attr)) || (blink(from) && !blink(attr));
    if (reset && c.sgr0) out += *c.sgr0;
    if (bold(attr) && (reset || !bold(from)) && c.bold) out += *c.bold;
    if (blink(attr) && (reset || !blink(from)) && c.blink) out += *c.blink;
    const auto& fg = c.foreground[static_cast<std::size_t>(attr & 0x0F)];
    const auto& bg = c.background[static_cast<std::size_t>((attr >> 4) & 0x07)];
    if (reset || fg != c.foreground[static_cast<std::size_t>(from & 0x0F)]) out += fg;
    if (reset || bg != c.background[static_cast<std::size_t>((from >> 4) & 0x07)]) out += bg;
    shown.attr = attr;
}

// For blanks and erasing only the background counts: the current colours do
// when their background is the one wanted.
void CellPainter::SetBackground(int attr) {
    const int current = shown.attr;
    if (current != kUnknownCell && (current & kBackground) == (attr & kBackground)) return;
    SetAttr(attr);
}

// Known cells from the cursor up to `col` that look the same when sent again
// in the current colours: their characters, in `run`.
bool CellPainter::Resend(int row, int col, std::string& run) {
    for (int x = shown.col; x < col; ++x) {
        const int cell = Shadow(row, x);
        const int ch = cell & 0xFF;
        if (cell == kUnknownCell || ch < 32 || ch > 126) return false;
        const bool same = (cell >> 8) == shown.attr ||
                          (ch == ' ' && ((cell >> 8) & kBackground) == (shown.attr & kBackground));
        if (!same) return false;
        run.push_back(static_cast<char>(ch));
    }
    return true;
}

// The shortest of: the known cells sent again, a move to the right, CR with
// a line feed or two, an absolute move.
void CellPainter::MoveTo(int row, int col) {
    if (shown.row == row && shown.col == col) return;
    HideCursor();
    const TerminalCaps& c = t.caps;
    std::string best = CapParam(*c.cup, row - shown.viewTop, col - shown.viewLeft);
    const bool ahead = shown.row == row && shown.col > 0 && col > shown.col;
    std::string run;
    const bool resend = ahead && col - shown.col <= static_cast<int>(best.size()) &&
                        shown.attr != kUnknownCell && Resend(row, col, run);
    if (ahead && c.cuf) {
        const std::string right = CapParam(*c.cuf, col - shown.col);
        if (!right.empty() && right.size() < best.size()) best = right;
    }
    // Column 1 a row or two further down, inside the text window (a line
    // feed on the window's last row scrolls it where a region is set).
    if (col == shown.viewLeft && c.cr && shown.row > 0 && row >= shown.row &&
        row - shown.row <= 2 && (row == shown.row || (c.cud1 && row < height))) {
        std::string down = *c.cr;
        for (int r = shown.row; r < row; ++r) down += *c.cud1;
        if (down.size() <= best.size()) best = down;
    }
    if (resend && run.size() <= best.size()) {
        for (int x = shown.col; x < col; ++x) {
            Shadow(row, x) = (Shadow(row, x) & 0xFF) | (shown.attr << 8);
        }
        best = run;
    }
    out += best;
    shown.row = row;
    shown.col = col;
}

void CellPainter::Put(int row, int col, const Cell& cell) {
    MoveTo(row, col);
    if (cell.ch == ' ') {
        SetBackground(Shown(cell.attr));
    } else {
        SetAttr(Shown(cell.attr));
    }
    AppendGlyph(t.charset, cell.ch, out);
    Shadow(row, col) = cell.ch | (shown.attr << 8);
    // After the last column the terminal's wrap is pending: move absolutely.
    shown.col = col >= LastCol() ? 0 : col + 1;
}

// One row of cells (the model's or one that scrolled away) onto row `row`.
void CellPainter::PaintRow(int row, std::span<const Cell> cells) {
    const int first = shown.viewLeft, cols = LastCol();
    auto cell = [&](int c) -> const Cell& { return cells[static_cast<std::size_t>(c - 1)]; };
    // A blank tail on one background, much of it changed: one erase.
    const int tailBg = Shown(cell(cols).attr) & kBackground;
    auto blankTail = [&](const Cell& x) {
        return x.ch == ' ' && (Shown(x.attr) & kBackground) == tailBg;
    };
    int tail = cols + 1;
    while (tail > first && blankTail(cell(tail - 1))) --tail;
    int changedInTail = 0;
    for (int c = tail; c <= cols; ++c) changedInTail += !Shows(Shadow(row, c), cell(cols));
    // Erasing reaches the terminal's last column: only where that is the row's.
    const bool erase = CanErase() && t.caps.el && changedInTail > 6 && shown.cols <= width;
    const int last = erase ? tail - 1 : cols;
    // A terminal that wraps at once would scroll on the bottom-right cell.
    const bool skipCorner = t.caps.am && !t.caps.xenl && row - shown.viewTop + 1 == shown.rows &&
                            cols - first + 1 == shown.cols;
    for (int c = first; c <= last; ++c) {
        if (skipCorner && c == cols) break;
        if (!Shows(Shadow(row, c), cell(c))) Put(row, c, cell(c));
    }
    if (erase) {
        MoveTo(row, tail);
        SetBackground(Shown(cell(cols).attr));
        out += *t.caps.el;
        for (int c = tail; c <= cols; ++c) Shadow(row, c) = ' ' | (shown.attr << 8);
    }
}

void CellPainter::ShowCursor() {
    const ScreenCursor cursor = CursorOf(s);
    const int row = cursor.row;
    const int col = std::min(cursor.column, width);
    if (!cursor.visible || row < shown.viewTop || row > LastRow() || col < shown.viewLeft ||
        col > LastCol())
        return HideCursor();
    MoveTo(row, col);
    const TerminalCaps& c = t.caps;
    if (!shown.cursorVisible && c.cnorm) {
        out += *c.cnorm;
        shown.cursorVisible = true;
        if (c.cnormResetsShape) shown.shape = kUnknownCell;
    }
    const int shape = static_cast<int>(cursor.shape);
    const auto& seq = cursor.shape == CursorShape::Insert ? c.shapeInsert : c.shapeNormal;
    if (shown.shape != shape && seq) {
        out += *seq;
        shown.shape = shape;
    }
}

void ForgetShadow(TerminalShows& shown) {
    std::fill(shown.shadow.begin(), shown.shadow.end(), kUnknownCell);
}

void ForgetShows(TerminalShows& shown) {
    ForgetShadow(shown);
    shown.row = shown.col = 0;
    shown.attr = -1;
    shown.cursorVisible = true;
    shown.shape = -1;
    shown.outsideUnknown = true;
}

}  // namespace vorn
