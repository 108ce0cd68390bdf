#include "terminal/screen_painter.hpp"

#include <algorithm>

#include "terminal/cell_painter.hpp"

namespace vorn {
namespace {

constexpr int kBlankGrey = ' ' | (0x07 << 8);

struct ScreenPainter {
    CellPainter p;
    const ScreenChanges& changes;
    bool handBack = false;  // the hand-back shows the cursor itself

    TerminalAdapter& a = p.a;
    const TextScreen& s = p.s;
    std::string& out = p.out;
    const int width = p.width;
    const int height = p.height;

    bool TakeSize();
    void ClearOutside();
    void FollowCursor(bool resized);
    void ForgetWindow();
    void ScrollRegion(int count);
    void ScrollWindow(int count);
    bool ClearAll();
    void ClearBelow();
    void Run();
};

// The terminal's size now; after a resize it may have moved or dropped
// anything, so nothing of it is known any more. True when it changed.
bool ScreenPainter::TakeSize() {
    int rows = height, cols = width;
    const bool seen = QueryTerminalSize(a.fd, rows, cols);
    bool resized = false;
    if (a.shown.shadow.size() != static_cast<std::size_t>(width * height)) {
        // The screen is taken over as it is: what the model has not yet
        // changed is left alone.
        a.shown.shadow.assign(static_cast<std::size_t>(width * height), kBlankGrey);
        if (seen) {
            a.shown.rows = rows;
            a.shown.cols = cols;
        }
    } else if (seen && (rows != a.shown.rows || cols != a.shown.cols)) {
        a.shown.rows = rows;
        a.shown.cols = cols;
        ForgetShadow(a);
        a.shown.row = a.shown.col = 0;
        p.HideCursor();
        resized = true;
    }
    if (a.shown.rows <= 0) a.shown.rows = height;
    if (a.shown.cols <= 0) a.shown.cols = width;
    FollowCursor(resized);
    return resized;
}

// A terminal larger than the screen shows it at its top left, and beside and
// below it blanks in the terminal's own colours, as a run started at that
// size does. Erased whenever it may hold something else: after a resize (a
// grown terminal may bring lines back from its history there, or keep old
// text), a clear of the screen, or a stop.
void ScreenPainter::ClearOutside() {
    const bool right = a.shown.cols > width && a.caps.el;
    const bool below = a.shown.rows > height && a.caps.ed;
    if (!right && !below) return;
    p.HideCursor();
    if (a.caps.sgr0) out += *a.caps.sgr0;
    a.shown.attr = kUnknownCell;
    if (right) {
        const int rows = std::min(height, a.shown.rows);
        for (int r = 1; r <= rows; ++r) out += CapParam(*a.caps.cup, r - 1, width) + *a.caps.el;
    }
    if (below) out += CapParam(*a.caps.cup, height, 0) + *a.caps.ed;
    a.shown.row = a.shown.col = 0;
}

// A terminal smaller than the screen shows the part around the cursor: after
// a resize as much as fits above and left of it, later moved only as far as
// the cursor needs. One of the screen's size or larger shows all of it.
void ScreenPainter::FollowCursor(bool resized) {
    const int rows = p.ViewRows(), cols = p.ViewCols();
    const ScreenCursor cursor = CursorOf(s);
    const int row = cursor.row, col = std::min(cursor.column, width);
    int top = resized ? row - rows + 1 : a.shown.viewTop;
    int left = resized ? col - cols + 1 : a.shown.viewLeft;
    top = std::clamp(std::clamp(top, row - rows + 1, row), 1, height - rows + 1);
    left = std::clamp(std::clamp(left, col - cols + 1, col), 1, width - cols + 1);
    if (top == a.shown.viewTop && left == a.shown.viewLeft) return;
    a.shown.viewTop = top;
    a.shown.viewLeft = left;
    ForgetShadow(a);
    a.shown.row = a.shown.col = 0;
    p.HideCursor();
}

void ScreenPainter::ForgetWindow() {
    for (int r = 1; r < height; ++r) {
        for (int c = 1; c <= width; ++c) p.Shadow(r, c) = kUnknownCell;
    }
}

// `count` rows up within the text window, its top row going into the
// terminal's history; the region is the whole screen again before and after,
// so a stop that nothing can catch leaves the shell a screen that scrolls.
void ScreenPainter::ScrollRegion(int count) {
    const int window = height - 1;
    p.HideCursor();
    // The rows brought in: bce terminals fill them with the current
    // background, so let that be the new bottom row's, unless the terminal
    // is wider than the screen, where the fill would reach beside it.
    const bool fill = p.CanErase() && a.shown.cols <= width;
    if (fill) {
        p.SetBackground(p.Shown(CellAt(s, window, width).attr));
    } else if (a.shown.cols > width && a.caps.sgr0) {
        out += *a.caps.sgr0;
        a.shown.attr = kUnknownCell;
    }
    out += CapParam(*a.caps.csr, 0, window - 1);
    out += CapParam(*a.caps.cup, window - 1, 0);
    for (int i = 0; i < count; ++i) out += a.caps.ind ? *a.caps.ind : std::string("\n");
    out += CapParam(*a.caps.csr, 0, a.shown.rows - 1);
    a.shown.row = a.shown.col = 0;  // setting the region leaves the cursor anywhere
    auto first = a.shown.shadow.begin();
    std::copy(first + count * width, first + window * width, first);
    const int blank = fill ? (' ' | (a.shown.attr << 8)) : kUnknownCell;
    std::fill(first + (window - count) * width, first + window * width, blank);
}

// The scrolls since the last frame. Each row that scrolled off the top is
// painted on the terminal's top rows first, as it was when it went, so the
// terminal's history gets it whole; a batch of at most a window of them goes
// up at a time. Rows the model no longer keeps are left out.
void ScreenPainter::ScrollWindow(int count) {
    if (!p.Fits() || !a.caps.csr) return ForgetWindow();
    const int window = height - 1;
    const std::span<const Cell> scrolled = changes.scrolledCells;
    const int kept = std::min(count, static_cast<int>(scrolled.size()) / width);
    if (kept == 0) return ScrollRegion(std::min(count, window));
    const std::span<const Cell> rows = scrolled.last(static_cast<std::size_t>(kept * width));
    for (int done = 0; done < kept;) {
        const int batch = std::min(kept - done, window);
        for (int r = 1; r <= batch; ++r) {
            p.PaintRow(r, rows.subspan(static_cast<std::size_t>((done + r - 1) * width),
                                       static_cast<std::size_t>(width)));
        }
        ScrollRegion(batch);
        done += batch;
    }
}

// A screen blank in one attribute everywhere, sent as one clear.
bool ScreenPainter::ClearAll() {
    if (!p.CanErase() || !a.caps.clear || !p.SameSize()) return false;
    const int blank = p.Packed(Cell{' ', CellAt(s, 1, 1).attr});
    int differing = 0;
    for (int r = 1; r <= height; ++r) {
        for (int c = 1; c <= width; ++c) {
            if (p.Packed(CellAt(s, r, c)) != blank) return false;
            if (p.Shadow(r, c) != blank) ++differing;
        }
    }
    if (differing <= width) return false;
    p.HideCursor();
    p.SetAttr(blank >> 8);
    out += *a.caps.clear;
    std::fill(a.shown.shadow.begin(), a.shown.shadow.end(), blank);
    a.shown.row = 1;
    a.shown.col = 1;
    return true;
}

// The rows at the foot of the screen blank on one background, many of their
// cells changed: one erase to the end of the screen (not from its top, which
// some terminals take for a clear and copy into their history).
void ScreenPainter::ClearBelow() {
    if (!p.CanErase() || !a.caps.ed || !p.SameSize()) return;
    const Cell& last = CellAt(s, height, width);
    auto blank = [&](const Cell& x) {
        return x.ch == ' ' && (p.Shown(x.attr) & kBackground) == (p.Shown(last.attr) & kBackground);
    };
    int from = height + 1;
    while (from > 2 && std::ranges::all_of(RowCells(s, from - 1), blank)) --from;
    int differing = 0;
    for (int r = from; r <= height; ++r) {
        for (int c = 1; c <= width; ++c) differing += !p.Shows(p.Shadow(r, c), last);
    }
    if (differing <= width) return;
    p.MoveTo(from, 1);
    p.SetBackground(p.Shown(last.attr));
    out += *a.caps.ed;
    for (int r = from; r <= height; ++r) {
        for (int c = 1; c <= width; ++c) p.Shadow(r, c) = ' ' | (a.shown.attr << 8);
    }
}

void ScreenPainter::Run() {
    const bool resized = TakeSize();
    if (resized || changes.cleared || a.shown.outsideUnknown) ClearOutside();
    a.shown.outsideUnknown = false;
    if (!CursorOf(s).visible) p.HideCursor();
    if (changes.scrolls > 0) ScrollWindow(changes.scrolls);
    if (!ClearAll()) {
        ClearBelow();
        for (int r = a.shown.viewTop; r <= p.LastRow(); ++r) p.PaintRow(r, RowCells(s, r));
    }
    if (handBack) {
        p.HideCursor();
    } else {
        p.ShowCursor();
    }
}

}  // namespace

void PaintScreen(TerminalAdapter& adapter, const TextScreen& screen, const ScreenChanges& changes,
                 std::string& out, bool handBack) {
    ScreenPainter{CellPainter{adapter, screen, out}, changes, handBack}.Run();
}

}  // namespace vorn
