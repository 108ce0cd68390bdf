#pragma once
// The work of one flush on a terminal that addresses the cursor, shared by
// the cell painter (attributes, cursor moves, rows of cells, the cursor) and
// the scroll painter (the part of the screen in view, scrolls that feed the
// terminal's history, clears).
//
// Rows and columns are the model's throughout; the view (the adapter's
// viewTop, viewLeft) maps them to the terminal's only where a sequence
// addresses the cursor.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

inline constexpr int kUnknownCell = -1;
inline constexpr int kBackground = 0xF0;  // the bits of an attribute that a blank shows

struct Painter {
    TerminalAdapter& a;
    const TextScreen& s;
    std::string& out;
    bool handBack = false;  // the hand-back shows the cursor itself

    // ---- cell_painter.cpp
    int& Shadow(int row, int col);
    int Shown(unsigned char attr) const;
    int Packed(const Cell& cell) const;
    bool Shows(int shadow, const Cell& cell) const;
    bool CanErase() const;
    int ViewRows() const;
    int ViewCols() const;
    int LastRow() const { return a.viewTop + ViewRows() - 1; }
    int LastCol() const { return a.viewLeft + ViewCols() - 1; }
    bool Fits() const;
    void HideCursor();
    void SetAttr(int attr);
    void SetBackground(int attr);
    bool Resend(int row, int col, std::string& run);
    void MoveTo(int row, int col);
    void Put(int row, int col, const Cell& cell);
    void PaintRow(int row, const Cell* cells);
    void ShowCursor();

    // ---- scroll_painter.cpp
    void TakeSize();
    void ClearOutside();
    void FollowCursor(bool resized);
    void ForgetWindow();
    void ScrollRegion(int count);
    void ScrollWindow(int count);
    bool ClearAll();
    void ClearBelow();
    void Run();
};

}  // namespace vorn
