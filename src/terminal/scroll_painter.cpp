// The part of the screen in view, the scrolls of the text window and the
// clears, for the painter of one flush.

#include <algorithm>

#include "terminal/cell_painter.hpp"
#include "terminal/painter.hpp"

namespace vorn {
namespace {

constexpr int kBlankGrey = ' ' | (0x07 << 8);

}  // namespace

// The terminal's size now; after a resize it may have moved or dropped
// anything, so nothing of it is known any more.
void Painter::TakeSize() {
    int rows = s.height, cols = s.width;
    const bool seen = QueryTerminalSize(a.fd, rows, cols);
    bool resized = false;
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
        ForgetShadow(a);
        a.termRow = a.termCol = 0;
        HideCursor();
        resized = true;
    }
    if (a.liveRows <= 0) a.liveRows = s.height;
    if (a.liveCols <= 0) a.liveCols = s.width;
    if (resized && a.liveRows > s.height) ClearOutside();
    FollowCursor(resized);
}

// What a grown terminal shows below the screen is left from before (some
// terminals bring lines back from their history there): erased in the
// terminal's own colours.
void Painter::ClearOutside() {
    if (!a.caps.ed) return;
    if (a.caps.sgr0) out += *a.caps.sgr0;
    a.termAttr = kUnknownCell;
    out += CapParam(*a.caps.cup, s.height, 0);
    out += *a.caps.ed;
    a.termRow = a.termCol = 0;
}

// A terminal smaller than the screen shows the part around the cursor: after
// a resize as much as fits above and left of it, later moved only as far as
// the cursor needs. One of the screen's size or larger shows all of it.
void Painter::FollowCursor(bool resized) {
    const int rows = ViewRows(), cols = ViewCols();
    const int row = s.row, col = std::min(s.column, s.width);
    int top = resized ? row - rows + 1 : a.viewTop;
    int left = resized ? col - cols + 1 : a.viewLeft;
    top = std::clamp(std::clamp(top, row - rows + 1, row), 1, s.height - rows + 1);
    left = std::clamp(std::clamp(left, col - cols + 1, col), 1, s.width - cols + 1);
    if (top == a.viewTop && left == a.viewLeft) return;
    a.viewTop = top;
    a.viewLeft = left;
    ForgetShadow(a);
    a.termRow = a.termCol = 0;
    HideCursor();
}

void Painter::ForgetWindow() {
    for (int r = 1; r < s.height; ++r)
        for (int c = 1; c <= s.width; ++c) Shadow(r, c) = kUnknownCell;
}

// `count` rows up within the text window, its top row going into the
// terminal's history; the region is the whole screen again before and after,
// so a stop that nothing can catch leaves the shell a screen that scrolls.
void Painter::ScrollRegion(int count) {
    const int window = s.height - 1;
    HideCursor();
    // The rows brought in: bce terminals fill them with the current
    // background, so let that be the new bottom row's.
    if (CanErase()) SetBackground(Shown(CellAt(s, window, s.width).attr));
    out += CapParam(*a.caps.csr, 0, window - 1);
    out += CapParam(*a.caps.cup, window - 1, 0);
    for (int i = 0; i < count; ++i) out += a.caps.ind ? *a.caps.ind : std::string("\n");
    out += CapParam(*a.caps.csr, 0, a.liveRows - 1);
    a.termRow = a.termCol = 0;  // setting the region leaves the cursor anywhere
    auto first = a.shadow.begin();
    std::copy(first + count * s.width, first + window * s.width, first);
    const int blank = CanErase() ? (' ' | (a.termAttr << 8)) : kUnknownCell;
    std::fill(first + (window - count) * s.width, first + window * s.width, blank);
}

// The scrolls since the last flush. Each row that scrolled off the top is
// painted on the terminal's top rows first, as it was when it went, so the
// terminal's history gets it whole; a batch of at most a window of them goes
// up at a time. Rows the model no longer keeps are left out.
void Painter::ScrollWindow(int count) {
    if (!Fits() || !a.caps.csr) return ForgetWindow();
    const int window = s.height - 1;
    const int width = s.width;
    const int kept = std::min(count, static_cast<int>(s.scrolledCells.size()) / width);
    const Cell* rows =
        s.scrolledCells.data() + (s.scrolledCells.size() - static_cast<std::size_t>(kept * width));
    if (kept == 0) return ScrollRegion(std::min(count, window));
    for (int done = 0; done < kept;) {
        const int batch = std::min(kept - done, window);
        for (int r = 1; r <= batch; ++r) PaintRow(r, rows + (done + r - 1) * width);
        ScrollRegion(batch);
        done += batch;
    }
}

// A screen blank in one attribute everywhere, sent as one clear.
bool Painter::ClearAll() {
    if (!CanErase() || !a.caps.clear || !Fits()) return false;
    const int blank = Packed(Cell{' ', s.cells[0].attr});
    int differing = 0;
    for (std::size_t i = 0; i < s.cells.size(); ++i) {
        if (Packed(s.cells[i]) != blank) return false;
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

// The rows at the foot of the screen blank on one background, many of their
// cells changed: one erase to the end of the screen (not from its top, which
// some terminals take for a clear and copy into their history).
void Painter::ClearBelow() {
    if (!CanErase() || !a.caps.ed || !Fits()) return;
    const Cell& last = s.cells.back();
    auto blank = [&](const Cell& x) {
        return x.ch == ' ' && (Shown(x.attr) & kBackground) == (Shown(last.attr) & kBackground);
    };
    int from = s.height + 1;
    while (from > 2 &&
           std::all_of(&CellAt(s, from - 1, 1), &CellAt(s, from - 1, 1) + s.width, blank))
        --from;
    int differing = 0;
    for (int r = from; r <= s.height; ++r)
        for (int c = 1; c <= s.width; ++c) differing += !Shows(Shadow(r, c), last);
    if (differing <= s.width) return;
    MoveTo(from, 1);
    SetBackground(Shown(last.attr));
    out += *a.caps.ed;
    for (int r = from; r <= s.height; ++r)
        for (int c = 1; c <= s.width; ++c) Shadow(r, c) = ' ' | (a.termAttr << 8);
}

void Painter::Run() {
    TakeSize();
    if (!s.cursorVisible) HideCursor();
    if (s.pendingScrolls > 0) ScrollWindow(s.pendingScrolls);
    if (!ClearAll()) {
        ClearBelow();
        for (int r = a.viewTop; r <= LastRow(); ++r) PaintRow(r, &CellAt(s, r, 1));
    }
    if (handBack) {
        HideCursor();
    } else {
        ShowCursor();
    }
}

}  // namespace vorn
