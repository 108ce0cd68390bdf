#include "terminal/cell_painter.hpp"

#include <algorithm>

#include "terminal/terminal_glyphs.hpp"

namespace vorn {
namespace {

constexpr int kUnknown = -1;
constexpr int kBlankGrey = ' ' | (0x07 << 8);

// The attribute a cell shows with: everything alike without colours, and no
// blink where the terminal cannot blink.
int ShownAttr(const TerminalAdapter& a, unsigned char attr) {
    if (!a.colour) return 0x07;
    return a.caps.blink ? attr : (attr & 0x7F);
}

int Packed(const TerminalAdapter& a, const Cell& cell) {
    return cell.ch | (ShownAttr(a, cell.attr) << 8);
}

// The work of one flush: the adapter and the bytes gathered for it.
struct Painter {
    TerminalAdapter& a;
    const TextScreen& s;
    std::string& out;
    bool handBack = false;  // the hand-back shows the cursor itself

    int& Shadow(int row, int col) {
        return a.shadow[static_cast<std::size_t>((row - 1) * s.width + (col - 1))];
    }

    // The cursor is hidden before it would be seen jumping or travelling. A
    // run written where a shown cursor already stands (the echo of typing)
    // moves it just as the typed text does, and is sent with it shown.
    void HideCursor() {
        if (a.termCursorVisible && a.caps.civis) {
            out += *a.caps.civis;
            a.termCursorVisible = false;
        }
    }

    void SetAttr(int attr) {
        if (attr == a.termAttr) return;
        const TerminalCaps& c = a.caps;
        if (!a.colour) {
            if (c.sgr0) out += *c.sgr0;
            a.termAttr = attr;
            return;
        }
        const int from = a.termAttr;
        const bool sixteen = c.colors >= 16;
        auto bold = [&](int x) { return !sixteen && (x & 0x08) != 0; };
        auto blink = [](int x) { return (x & 0x80) != 0; };
        const bool reset =
            from == kUnknown || (bold(from) && !bold(attr)) || (blink(from) && !blink(attr));
        if (reset && c.sgr0) out += *c.sgr0;
        if (bold(attr) && (reset || !bold(from)) && c.bold) out += *c.bold;
        if (blink(attr) && (reset || !blink(from)) && c.blink) out += *c.blink;
        const auto& fg = c.foreground[static_cast<std::size_t>(attr & 0x0F)];
        const auto& bg = c.background[static_cast<std::size_t>((attr >> 4) & 0x07)];
        if (reset || fg != c.foreground[static_cast<std::size_t>(from & 0x0F)]) out += fg;
        if (reset || bg != c.background[static_cast<std::size_t>((from >> 4) & 0x07)]) out += bg;
        a.termAttr = attr;
    }

    // A few known cells of the current attribute up to `col`: resend them.
    bool ResendTo(int row, int col) {
        if (a.termRow != row || a.termCol <= 0 || col <= a.termCol || col - a.termCol > 4)
            return false;
        std::string run;
        for (int x = a.termCol; x < col; ++x) {
            const int cell = Shadow(row, x);
            const int ch = cell & 0xFF;
            if (cell == kUnknown || (cell >> 8) != a.termAttr || ch < 32 || ch > 126) return false;
            run.push_back(static_cast<char>(ch));
        }
        out += run;
        a.termCol = col;
        return true;
    }

    void MoveTo(int row, int col) {
        if (a.termRow == row && a.termCol == col) return;
        HideCursor();
        const TerminalCaps& c = a.caps;
        if (ResendTo(row, col)) return;
        // Column 1 a row or two further down, inside the text window (a line
        // feed on the window's last row would scroll it).
        if (col == 1 && c.cr && a.termRow > 0 && row >= a.termRow && row - a.termRow <= 2 &&
            (row == a.termRow || (c.cud1 && row < s.height))) {
            out += *c.cr;
            for (int r = a.termRow; r < row; ++r) out += *c.cud1;
        } else {
            out += CapParam(*c.cup, row - 1, col - 1);
        }
        a.termRow = row;
        a.termCol = col;
    }

    void Put(int row, int col, const Cell& cell) {
        MoveTo(row, col);
        SetAttr(ShownAttr(a, cell.attr));
        AppendGlyph(a.utf8, cell.ch, out);
        Shadow(row, col) = Packed(a, cell);
        // After the last column the terminal's wrap is pending: move absolutely.
        a.termCol = col + 1 > std::min(s.width, a.liveCols) ? 0 : col + 1;
    }

    // Erasing fills with the current background only on bce terminals, or
    // without colours, where the default background is the one wanted.
    bool CanErase() const { return !a.colour || a.caps.bce; }

    void ForgetWindow() {
        for (int r = 1; r < s.height; ++r)
            for (int c = 1; c <= s.width; ++c) Shadow(r, c) = kUnknown;
    }

    void Scroll(int count) {
        const int window = s.height - 1;
        const bool fits = a.liveRows >= s.height && a.liveCols >= s.width;
        if (count >= window || !fits || !a.caps.csr) return ForgetWindow();
        HideCursor();
        // The row brought in: bce terminals fill it with the current
        // background, so let that be the new bottom row's.
        const int fill = ShownAttr(a, CellAt(s, window, s.width).attr);
        if (CanErase()) SetAttr(fill);
        out += CapParam(*a.caps.csr, 0, window - 1);
        out += CapParam(*a.caps.cup, window - 1, 0);
        for (int i = 0; i < count; ++i) out += a.caps.ind ? *a.caps.ind : std::string("\n");
        a.termRow = window;
        a.termCol = 1;
        auto first = a.shadow.begin();
        std::copy(first + count * s.width, first + window * s.width, first);
        const int blank = CanErase() ? (' ' | (fill << 8)) : kUnknown;
        std::fill(first + (window - count) * s.width, first + window * s.width, blank);
    }

    // A screen blank in one attribute everywhere, sent as one clear.
    bool ClearAll() {
        if (!CanErase() || !a.caps.clear || a.liveRows < s.height || a.liveCols < s.width)
            return false;
        const int blank = Packed(a, Cell{' ', s.cells[0].attr});
        int differing = 0;
        for (std::size_t i = 0; i < s.cells.size(); ++i) {
            if (Packed(a, s.cells[i]) != blank) return false;
            if (a.shadow[i] != blank) ++differing;
        }
        if (differing <= s.width) return false;
        HideCursor();
        SetAttr(blank >> 8);
        out += *a.caps.clear;
        std::fill(a.shadow.begin(), a.shadow.end(), blank);
        a.termRow = 1;
        a.termCol = 1;
        return true;
    }

    void PaintRow(int row, int cols) {
        // A blank tail of one attribute, much of it changed: one erase.
        int tail = cols + 1;
        const int tailBlank = Packed(a, Cell{' ', CellAt(s, row, cols).attr});
        while (tail > 1 && Packed(a, CellAt(s, row, tail - 1)) == tailBlank) --tail;
        int changedInTail = 0;
        for (int c = tail; c <= cols; ++c) changedInTail += Shadow(row, c) != tailBlank;
        const bool erase = CanErase() && a.caps.el && changedInTail > 6;
        const int last = erase ? tail - 1 : cols;
        // A terminal that wraps at once would scroll on the bottom-right cell.
        const bool skipCorner =
            a.caps.am && !a.caps.xenl && row == a.liveRows && cols == a.liveCols;
        for (int c = 1; c <= last; ++c) {
            if (skipCorner && c == cols) break;
            const Cell& cell = CellAt(s, row, c);
            if (Shadow(row, c) != Packed(a, cell)) Put(row, c, cell);
        }
        if (erase) {
            MoveTo(row, tail);
            SetAttr(tailBlank >> 8);
            out += *a.caps.el;
            for (int c = tail; c <= cols; ++c) Shadow(row, c) = tailBlank;
        }
    }

    void ShowCursor() {
        const int row = s.row;
        const int col = std::min(s.column, s.width);
        if (!s.cursorVisible || row > a.liveRows || col > a.liveCols) return HideCursor();
        MoveTo(row, col);
        const TerminalCaps& c = a.caps;
        if (!a.termCursorVisible && c.cnorm) {
            out += *c.cnorm;
            a.termCursorVisible = true;
            if (c.cnormResetsShape) a.termShape = kUnknown;
        }
        const int shape = static_cast<int>(s.cursorShape);
        const auto& seq = s.cursorShape == CursorShape::Insert ? c.shapeInsert : c.shapeNormal;
        if (a.termShape != shape && seq) {
            out += *seq;
            a.termShape = shape;
        }
    }

    // The terminal's size now; after a resize it may have moved or dropped
    // anything, so nothing of it is known any more.
    void TakeSize() {
        int rows = s.height, cols = s.width;
        const bool seen = QueryTerminalSize(a.fd, rows, cols);
        if (a.shadow.size() != s.cells.size()) {
            // The screen is taken over as it is: what the model has not yet
            // changed is left alone.
            a.shadow.assign(s.cells.size(), kBlankGrey);
            if (seen) {
                a.liveRows = rows;
                a.liveCols = cols;
            }
        } else if (seen && (rows != a.liveRows || cols != a.liveCols)) {
            a.liveRows = rows;
            a.liveCols = cols;
            std::fill(a.shadow.begin(), a.shadow.end(), kUnknown);
            a.termRow = a.termCol = 0;
            HideCursor();
        }
        if (a.liveRows <= 0) a.liveRows = s.height;
        if (a.liveCols <= 0) a.liveCols = s.width;
    }

    void Run() {
        TakeSize();
        if (!s.cursorVisible) HideCursor();
        if (s.pendingScrolls > 0) Scroll(s.pendingScrolls);
        if (!ClearAll()) {
            const int paintRows = std::min(s.height, a.liveRows);
            const int paintCols = std::min(s.width, a.liveCols);
            for (int r = 1; r <= paintRows; ++r) PaintRow(r, paintCols);
        }
        if (handBack) {
            HideCursor();
        } else {
            ShowCursor();
        }
    }
};

}  // namespace

void PaintCells(TerminalAdapter& adapter, const TextScreen& screen, std::string& out,
                bool handBack) {
    Painter{adapter, screen, out, handBack}.Run();
}

void ForgetShadow(TerminalAdapter& a) {
    std::fill(a.shadow.begin(), a.shadow.end(), kUnknown);
}

}  // namespace vorn
