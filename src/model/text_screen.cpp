/*
 * Keeps the screen as a grid of cells that others paint from. WriteText and NewLine reach the
 * cells through Put and LineEnd, or a string once output is redirected, while EchoText goes to the
 * cells in both cases. Scrolls, bells and clears add up in changes_ until TakeChanges empties it.
 * HandBackScreen acts only if started_ was set by an earlier operation.
 */
#include "model/text_screen.hpp"

#include <algorithm>
#include <utility>

#include "failure/failure.hpp"

namespace vorn {
namespace {

constexpr unsigned char kDefaultAttribute = 0x07;
constexpr std::size_t kKeptCellRows = 2048;  // more than a terminal's usual history

}  // namespace

// Row and column count from 1 and are not checked: with width 80, row 2, column 3 is index 82. The
// cursor's full-line column, width + 1, would land in the next row, so Put wraps before it calls
// this.
Cell& TextScreen::At(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
}

void TextScreen::BlankRow(int row, unsigned char attr) {
    for (int c = 1; c <= width_; ++c) At(row, c) = Cell{' ', attr};
}

// Moves rows 2 to height - 1 up by one and blanks the last of them; the bottom row stays out of
// it. With height 2 the window is a single row, so nothing is copied and that row is just blanked.
void TextScreen::ScrollWindow() {
    const int rows = height_ - 1;
    auto first = cells_.begin();
    if (keepScrolled_) {
        std::vector<Cell>& kept = changes_.scrolledCells;
        const std::size_t width = static_cast<std::size_t>(width_);
        // The store may grow to 4096 rows before the oldest 2048 go in one erase, so the remaining
        // cells are not shifted on every scroll.
        if (kept.size() >= 2 * kKeptCellRows * width) {
            kept.erase(kept.begin(), kept.begin() + kKeptCellRows * width);
        }
        // The top row has to be saved before the copy below overwrites it.
        kept.insert(kept.end(), first, first + width_);
    }
    // Source and target overlap; a forward copy is right because the target starts first.
    std::copy(first + width_, first + rows * width_, first);
    BlankRow(rows, colours_.attribute);
    ++changes_.scrolls;
}

// Line end on the cells: column 1 of the next row, scrolling on the last row
// of the text window.
void TextScreen::LineEnd() {
    cursor_.column = 1;
    if (cursor_.row < height_ - 1) {
        ++cursor_.row;
    } else {
        cursor_.row = height_ - 1;
        ScrollWindow();
    }
}

// Wrapping is delayed: a character in the last column leaves the cursor at width + 1, and the next
// character makes the line end. A full row followed by NewLine therefore leaves no empty row
// between.
void TextScreen::Put(unsigned char ch, bool keepAttribute) {
    if (cursor_.column > width_) LineEnd();
    Cell& cell = At(cursor_.row, cursor_.column);
    cell.ch = ch;
    if (!keepAttribute) cell.attr = colours_.attribute;
    ++cursor_.column;
}

// The column counts bytes and does not wrap at the screen width.
void TextScreen::Redirect(std::string_view text) {
    redirected_.append(text);
    redirectedColumn_ += static_cast<int>(text.size());
}

void TextScreen::RedirectLineEnd() {
    redirected_.append("\r\n");
    redirectedColumn_ = 0;
}

// A clear makes earlier scrolls pointless to replay, so they go together with their kept rows.
// Bells stay counted.
void TextScreen::DropUnshownRows() {
    changes_.scrolls = 0;
    changes_.scrolledCells.clear();
    changes_.cleared = true;
}

void TextScreen::DrawBottomRow() {
    // Blanking comes first, so that switching the key line off also removes its labels.
    BlankRow(height_, colours_.attribute);
    if (!keyLineShown_) return;
    for (int key = 1; key <= 10; ++key) {
        const std::string label = std::to_string(key);
        // Labels start 8 columns apart: key 1 at column 1, key 10 at column 73. Digits beyond the
        // width are left out.
        const int at = 1 + (key - 1) * 8;
        for (std::size_t i = 0; i < label.size(); ++i) {
            const int c = at + static_cast<int>(i);
            if (c <= width_) At(height_, c).ch = static_cast<unsigned char>(label[i]);
        }
    }
}

TextScreen MakeTextScreen(int width, int height, int cursorRow, int cursorColumn,
                          CursorShape startShape) {
    TextScreen s;
    s.width_ = std::max(width, 1);
    // Two rows at least, so that the window keeps one row above the bottom row.
    s.height_ = std::max(height, 2);
    s.cells_.assign(static_cast<std::size_t>(s.width_) * static_cast<std::size_t>(s.height_),
                    Cell{' ', kDefaultAttribute});
    s.start_ = StartRecord{startShape};
    // A cursor found on the bottom row moves up into the window: row 25 of 25 becomes 24.
    s.cursor_.row = std::clamp(cursorRow, 1, s.height_ - 1);
    s.cursor_.column = std::clamp(cursorColumn, 1, s.width_);
    return s;
}

int ScreenWidth(const TextScreen& s) { return s.width_; }

int ScreenHeight(const TextScreen& s) { return s.height_; }

const Cell& CellAt(const TextScreen& s, int row, int column) {
    return s.cells_[static_cast<std::size_t>((row - 1) * s.width_ + (column - 1))];
}

// A view into the grid, not a copy: later writes to the row show through it.
std::span<const Cell> RowCells(const TextScreen& s, int row) {
    return {&CellAt(s, row, 1), static_cast<std::size_t>(s.width_)};
}

std::string RowText(const TextScreen& s, int row) {
    std::string text;
    for (const Cell& cell : RowCells(s, row)) text.push_back(static_cast<char>(cell.ch));
    return text;
}

ScreenCursor CursorOf(const TextScreen& s) { return s.cursor_; }

const ScreenChanges& PendingChanges(const TextScreen& s) { return s.changes_; }

ScreenChanges TakeChanges(TextScreen& s) { return std::exchange(s.changes_, ScreenChanges{}); }

void KeepScrolledRows(TextScreen& s) { s.keepScrolled_ = true; }

void RedirectOutput(TextScreen& s) { s.outputRedirected_ = true; }

std::string TakeRedirected(TextScreen& s) { return std::exchange(s.redirected_, std::string()); }

// The console already shows text, in colour or monochrome: nothing changes.
void SelectTextMode(TextScreen& s) { s.started_ = true; }

// A terminal has no frame to colour, but the border is checked like the rest.
void SetColours(TextScreen& s, int foreground, int background, int border) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15 || border < 0 ||
        border > 15) {
        FailRun(FailureCode::IllegalFunctionCall, FailureSite::ScreenColours);
    }
    s.started_ = true;
    s.colours_.foreground = foreground;
    s.colours_.background = background;
    // Foreground takes bits 0 to 3, background bits 4 to 6 and blinking bit 7. Foreground 20 on
    // background 9 gives 4, 0x10 and 0x80, together 0x94; backgrounds 8 to 15 thus look like 0 to
    // 7, though colours_ keeps the number given.
    s.colours_.attribute = static_cast<unsigned char>((foreground % 16) | ((background % 8) << 4) |
                                                      (foreground >= 16 ? 0x80 : 0));
}

ColourState ColoursOf(const TextScreen& s) { return s.colours_; }

void ClearScreen(TextScreen& s) {
    s.started_ = true;
    for (int r = 1; r < s.height_; ++r) s.BlankRow(r, s.colours_.attribute);
    // Row by row the loop stops above the bottom row; this call repaints that one in the current
    // colours and keeps its labels.
    s.DrawBottomRow();
    s.cursor_.row = 1;
    s.cursor_.column = 1;
    s.DropUnshownRows();
}

void WriteText(TextScreen& s, std::string_view text) {
    s.started_ = true;
    if (s.outputRedirected_) return s.Redirect(text);
    for (char ch : text) s.Put(static_cast<unsigned char>(ch), false);
}

void NewLine(TextScreen& s) {
    s.started_ = true;
    if (s.outputRedirected_) return s.RedirectLineEnd();
    s.LineEnd();
}

// Gives width + 1 after a full row, and may go far beyond the width when redirected.
int CursorColumn(const TextScreen& s) {
    return s.outputRedirected_ ? s.redirectedColumn_ + 1 : s.cursor_.column;
}

// From the full-line position this steps onto the last column; from column 1 it goes to the end of
// the row above. At the top left it stays put, and it does not scroll back.
void CursorBack(TextScreen& s) {
    s.started_ = true;
    if (s.cursor_.column > 1) {
        --s.cursor_.column;
    } else if (s.cursor_.row > 1) {
        --s.cursor_.row;
        s.cursor_.column = s.width_;
    }
}

void ShowInputCursor(TextScreen& s, CursorShape shape) {
    s.started_ = true;
    s.cursor_.visible = true;
    // A hidden shape would leave the input cursor unseen, so it becomes Normal.
    s.cursor_.shape = shape == CursorShape::Hidden ? CursorShape::Normal : shape;
}

void HideCursor(TextScreen& s) { s.cursor_.visible = false; }

void Beep(TextScreen& s) { ++s.changes_.bells; }

void ToggleKeyLine(TextScreen& s) {
    s.started_ = true;
    s.keyLineShown_ = !s.keyLineShown_;
    s.DrawBottomRow();
}

bool KeyLineShown(const TextScreen& s) { return s.keyLineShown_; }

void HandBackScreen(TextScreen& s) {
    if (!s.started_) return;
    if (s.keyLineShown_) {
        s.keyLineShown_ = false;
        // Uses the default attribute, not the run's colours as DrawBottomRow would.
        s.BlankRow(s.height_, kDefaultAttribute);
    }
    s.cursor_.visible = true;
    s.cursor_.shape =
        s.start_.cursorShape == CursorShape::Hidden ? CursorShape::Normal : s.start_.cursorShape;
}

bool Started(const TextScreen& s) { return s.started_; }

void EchoText(TextScreen& s, std::string_view text) {
    s.started_ = true;
    for (char ch : text) s.Put(static_cast<unsigned char>(ch), false);
}

// Leaves started_ as it is, so plain text alone does not make HandBackScreen act.
void WritePlainText(TextScreen& s, std::string_view text) {
    if (s.outputRedirected_) return s.Redirect(text);
    for (char ch : text) s.Put(static_cast<unsigned char>(ch), true);
}

void PlainLineBreak(TextScreen& s) {
    if (s.outputRedirected_) return s.RedirectLineEnd();
    s.LineEnd();
}

}  // namespace vorn
