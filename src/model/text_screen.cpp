#include "model/text_screen.hpp"

#include <algorithm>

#include "failure/failure.hpp"

namespace vorn {
namespace {

constexpr unsigned char kDefaultAttribute = 0x07;
constexpr std::size_t kKeptCellRows = 2048;  // more than a terminal's usual history

int TextWindowRows(const TextScreen& s) { return s.height - 1; }

void BlankRow(TextScreen& s, int row, unsigned char attr) {
    for (int c = 1; c <= s.width; ++c) CellAt(s, row, c) = Cell{' ', attr};
}

void ScrollWindow(TextScreen& s) {
    const int rows = TextWindowRows(s);
    if (s.keepScrolledRows) s.scrolledRows.push_back(RowText(s, 1));
    auto first = s.cells.begin();
    if (s.keepScrolledCells) {
        const std::size_t width = static_cast<std::size_t>(s.width);
        if (s.scrolledCells.size() >= 2 * kKeptCellRows * width) {
            s.scrolledCells.erase(s.scrolledCells.begin(),
                                  s.scrolledCells.begin() + kKeptCellRows * width);
        }
        s.scrolledCells.insert(s.scrolledCells.end(), first, first + s.width);
    }
    std::copy(first + s.width, first + rows * s.width, first);
    BlankRow(s, rows, s.colours.attribute);
    ++s.pendingScrolls;
}

// Line end on the cells: column 1 of the next row, scrolling on the last row
// of the text window.
void CellLineEnd(TextScreen& s) {
    s.column = 1;
    if (s.row < TextWindowRows(s)) {
        ++s.row;
    } else {
        s.row = TextWindowRows(s);
        ScrollWindow(s);
    }
}

void PutCell(TextScreen& s, unsigned char ch, bool keepAttribute) {
    if (s.column > s.width) CellLineEnd(s);
    Cell& cell = CellAt(s, s.row, s.column);
    cell.ch = ch;
    if (!keepAttribute) cell.attr = s.colours.attribute;
    ++s.column;
}

void EnsureStarted(TextScreen& s) { s.started = true; }

void DropUnshownRows(TextScreen& s) {
    s.pendingScrolls = 0;
    s.scrolledRows.clear();
    s.scrolledCells.clear();
    ++s.clears;
}

void DrawBottomRow(TextScreen& s) {
    BlankRow(s, s.height, s.colours.attribute);
    if (!s.keyLineShown) return;
    for (int key = 1; key <= 10; ++key) {
        const std::string label = std::to_string(key);
        const int at = 1 + (key - 1) * 8;
        for (std::size_t i = 0; i < label.size(); ++i) {
            const int c = at + static_cast<int>(i);
            if (c <= s.width) CellAt(s, s.height, c).ch = static_cast<unsigned char>(label[i]);
        }
    }
}

}  // namespace

TextScreen MakeTextScreen(int width, int height, int cursorRow, int cursorColumn,
                          CursorShape startShape) {
    TextScreen s;
    s.width = std::max(width, 1);
    s.height = std::max(height, 2);
    s.cells.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height),
                   Cell{' ', kDefaultAttribute});
    s.start = StartRecord{startShape};
    s.row = std::clamp(cursorRow, 1, TextWindowRows(s));
    s.column = std::clamp(cursorColumn, 1, s.width);
    return s;
}

Cell& CellAt(TextScreen& s, int row, int column) {
    return s.cells[static_cast<std::size_t>((row - 1) * s.width + (column - 1))];
}

const Cell& CellAt(const TextScreen& s, int row, int column) {
    return s.cells[static_cast<std::size_t>((row - 1) * s.width + (column - 1))];
}

std::string RowText(const TextScreen& s, int row) {
    std::string text;
    for (int c = 1; c <= s.width; ++c) text.push_back(static_cast<char>(CellAt(s, row, c).ch));
    return text;
}

// The console already shows text, in colour or monochrome: nothing changes.
void SelectTextMode(TextScreen& s) { EnsureStarted(s); }

// A terminal has no frame to colour, but the border is checked like the rest.
void SetColours(TextScreen& s, int foreground, int background, int border) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15 || border < 0 ||
        border > 15) {
        FailRun(FailureCode::IllegalFunctionCall, FailureSite::ScreenColours);
    }
    EnsureStarted(s);
    s.colours.foreground = foreground;
    s.colours.background = background;
    s.colours.attribute = static_cast<unsigned char>((foreground % 16) | ((background % 8) << 4) |
                                                     (foreground >= 16 ? 0x80 : 0));
}

void ClearScreen(TextScreen& s) {
    EnsureStarted(s);
    const unsigned char attr = s.colours.attribute;
    for (int r = 1; r < s.height; ++r) BlankRow(s, r, attr);
    DrawBottomRow(s);
    s.row = 1;
    s.column = 1;
    DropUnshownRows(s);
}

void WriteText(TextScreen& s, std::string_view text) {
    EnsureStarted(s);
    if (s.outputRedirected) {
        s.redirected.append(text);
        s.redirectedColumn += static_cast<int>(text.size());
        return;
    }
    for (char ch : text) PutCell(s, static_cast<unsigned char>(ch), false);
}

void NewLine(TextScreen& s) {
    EnsureStarted(s);
    if (s.outputRedirected) {
        s.redirected.append("\r\n");
        s.redirectedColumn = 0;
        return;
    }
    CellLineEnd(s);
}

int CursorColumn(const TextScreen& s) {
    return s.outputRedirected ? s.redirectedColumn + 1 : s.column;
}

void CursorBack(TextScreen& s) {
    EnsureStarted(s);
    if (s.column > 1) {
        --s.column;
    } else if (s.row > 1) {
        --s.row;
        s.column = s.width;
    }
}

int ScreenWidth(const TextScreen& s) { return s.width; }

void ShowInputCursor(TextScreen& s, CursorShape shape) {
    EnsureStarted(s);
    s.cursorVisible = true;
    s.cursorShape = shape == CursorShape::Hidden ? CursorShape::Normal : shape;
}

void HideCursor(TextScreen& s) { s.cursorVisible = false; }

void Beep(TextScreen& s) { ++s.pendingBells; }

void ToggleKeyLine(TextScreen& s) {
    EnsureStarted(s);
    s.keyLineShown = !s.keyLineShown;
    DrawBottomRow(s);
}

void HandBackScreen(TextScreen& s) {
    if (!s.started) return;
    if (s.keyLineShown) {
        s.keyLineShown = false;
        BlankRow(s, s.height, kDefaultAttribute);
    }
    s.cursorVisible = true;
    s.cursorShape =
        s.start.cursorShape == CursorShape::Hidden ? CursorShape::Normal : s.start.cursorShape;
}

void EchoText(TextScreen& s, std::string_view text) {
    EnsureStarted(s);
    for (char ch : text) PutCell(s, static_cast<unsigned char>(ch), false);
}

void WritePlainText(TextScreen& s, std::string_view text) {
    if (s.outputRedirected) {
        s.redirected.append(text);
        s.redirectedColumn += static_cast<int>(text.size());
        return;
    }
    for (char ch : text) PutCell(s, static_cast<unsigned char>(ch), true);
}

void PlainLineBreak(TextScreen& s) {
    if (s.outputRedirected) {
        s.redirected.append("\r\n");
        s.redirectedColumn = 0;
        return;
    }
    CellLineEnd(s);
}

}  // namespace vorn
