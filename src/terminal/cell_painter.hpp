#pragma once
// The cells of one frame on a terminal that addresses the cursor: what each
// terminal cell shows against the model's (the adapter's shadow grid), the
// attributes, the cursor's moves, rows of cells and the cursor itself. The
// screen painter decides what to paint; this one paints it.
//
// Rows and columns are the model's throughout; the view (viewTop, viewLeft
// of what the adapter knows the terminal shows) maps them to the terminal's
// only where a sequence addresses the cursor.

#include <span>
#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

inline constexpr int kUnknownCell = -1;
inline constexpr int kBackground = 0xF0;  // the bits of an attribute that a blank shows

struct CellPainter {
    TerminalAdapter& a;
    const TextScreen& s;
    std::string& out;
    int width = ScreenWidth(s);
    int height = ScreenHeight(s);

    int& Shadow(int row, int col);
    int Shown(unsigned char attr) const;
    int Packed(const Cell& cell) const;
    bool Shows(int shadow, const Cell& cell) const;
    bool CanErase() const;
    int ViewRows() const;
    int ViewCols() const;
    int LastRow() const { return a.shown.viewTop + ViewRows() - 1; }
    int LastCol() const { return a.shown.viewLeft + ViewCols() - 1; }
    bool Fits() const;
    bool SameSize() const;
    void HideCursor();
    void SetAttr(int attr);
    void SetBackground(int attr);
    bool Resend(int row, int col, std::string& run);
    void MoveTo(int row, int col);
    void Put(int row, int col, const Cell& cell);
    void PaintRow(int row, std::span<const Cell> cells);
    void ShowCursor();
};

// Marks every cell of the shadow unknown, so the next paint sends it again.
void ForgetShadow(TerminalAdapter& adapter);

}  // namespace vorn
