#pragma once
// The text screen as pure logic: a grid of character cells with attributes, a
// cursor, the colour state, a text window of rows 1 to H - 1 that scrolls and a
// bottom row that never does. The terminal adapter shows this model on a real
// terminal, reading what to paint and taking what changed; tests drive it
// directly.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct ColourState {
    int foreground = 7;  // 0-31; 16-31 are 0-15 blinking
    int background = 0;  // 0-15
    unsigned char attribute = 0x07;
};

enum class CursorShape { Normal, Insert, Hidden };

struct StartRecord {
    CursorShape cursorShape = CursorShape::Normal;
};

// Where the cursor stands and how it shows.
struct ScreenCursor {
    int row = 1;     // 1..height
    int column = 1;  // 1..width + 1; width + 1 means the line is full
    bool visible = false;
    CursorShape shape = CursorShape::Normal;
};

// What happened to the screen, beside its cells, since the painters last
// took it: they act on it once.
struct ScreenChanges {
    int scrolls = 0;  // scrolls of the text window
    int bells = 0;
    bool cleared = false;  // the cells were blanked as a whole
    // While the screen keeps them (KeepScrolledRows), the rows that scrolled
    // off the top: their cells with the attributes, `width` cells a row,
    // oldest first. Only the newest few thousand are kept; a clear drops
    // them, as it drops the scrolls before it.
    std::vector<Cell> scrolledCells;
};

// The screen's state is its own: the operations below are the only way in.
class TextScreen {
    int width_ = 80;
    int height_ = 25;
    std::vector<Cell> cells_;  // row-major, rows 1..height, columns 1..width
    ColourState colours_;
    StartRecord start_;
    ScreenCursor cursor_;
    bool keyLineShown_ = false;
    bool started_ = false;  // the first screen operation has happened
    bool keepScrolled_ = false;
    ScreenChanges changes_;

    // Standard output redirected away from the console: text and line ends
    // of WriteText and NewLine (and the plain texts of the endings) are
    // collected for the adapter to send, instead of going into cells.
    bool outputRedirected_ = false;
    std::string redirected_;
    int redirectedColumn_ = 0;

    friend TextScreen MakeTextScreen(int, int, int, int, CursorShape);
    friend int ScreenWidth(const TextScreen&);
    friend int ScreenHeight(const TextScreen&);
    friend const Cell& CellAt(const TextScreen&, int, int);
    friend std::span<const Cell> RowCells(const TextScreen&, int);
    friend ScreenCursor CursorOf(const TextScreen&);
    friend const ScreenChanges& PendingChanges(const TextScreen&);
    friend ScreenChanges TakeChanges(TextScreen&);
    friend void KeepScrolledRows(TextScreen&);
    friend void RedirectOutput(TextScreen&);
    friend std::string TakeRedirected(TextScreen&);
    friend void SelectTextMode(TextScreen&);
    friend void SetColours(TextScreen&, int, int, int);
    friend ColourState ColoursOf(const TextScreen&);
    friend void ClearScreen(TextScreen&);
    friend void WriteText(TextScreen&, std::string_view);
    friend void NewLine(TextScreen&);
    friend int CursorColumn(const TextScreen&);
    friend void CursorBack(TextScreen&);
    friend void ShowInputCursor(TextScreen&, CursorShape);
    friend void HideCursor(TextScreen&);
    friend void Beep(TextScreen&);
    friend void ToggleKeyLine(TextScreen&);
    friend bool KeyLineShown(const TextScreen&);
    friend void HandBackScreen(TextScreen&);
    friend bool Started(const TextScreen&);
    friend void EchoText(TextScreen&, std::string_view);
    friend void WritePlainText(TextScreen&, std::string_view);
    friend void PlainLineBreak(TextScreen&);

    // The rules the operations share (text_screen.cpp).
    Cell& At(int row, int column);
    void BlankRow(int row, unsigned char attr);
    void ScrollWindow();
    void LineEnd();
    void Put(unsigned char ch, bool keepAttribute);
    void Redirect(std::string_view text);
    void RedirectLineEnd();
    void DropUnshownRows();
    void DrawBottomRow();
};

// A screen as found at the start of a run, the cursor within the text window.
TextScreen MakeTextScreen(int width, int height, int cursorRow = 1, int cursorColumn = 1,
                          CursorShape startShape = CursorShape::Normal);

// What to paint: the size, the cells, the cursor.
int ScreenWidth(const TextScreen& screen);
int ScreenHeight(const TextScreen& screen);
const Cell& CellAt(const TextScreen& screen, int row, int column);
std::span<const Cell> RowCells(const TextScreen& screen, int row);
// The characters of one row.
std::string RowText(const TextScreen& screen, int row);
ScreenCursor CursorOf(const TextScreen& screen);

// What changed: the changes pending since the last take, and taking them.
// A screen keeps the rows that scroll away only once asked to.
const ScreenChanges& PendingChanges(const TextScreen& screen);
ScreenChanges TakeChanges(TextScreen& screen);
void KeepScrolledRows(TextScreen& screen);

// Standard output redirected: from now on the text goes there (see WriteText);
// the text collected since the last take.
void RedirectOutput(TextScreen& screen);
std::string TakeRedirected(TextScreen& screen);

void SelectTextMode(TextScreen& screen);
void SetColours(TextScreen& screen, int foreground, int background, int border);
ColourState ColoursOf(const TextScreen& screen);
void ClearScreen(TextScreen& screen);
void WriteText(TextScreen& screen, std::string_view text);
void NewLine(TextScreen& screen);
int CursorColumn(const TextScreen& screen);
void CursorBack(TextScreen& screen);
void ShowInputCursor(TextScreen& screen, CursorShape shape);
void HideCursor(TextScreen& screen);
void Beep(TextScreen& screen);
void ToggleKeyLine(TextScreen& screen);
bool KeyLineShown(const TextScreen& screen);
void HandBackScreen(TextScreen& screen);
bool Started(const TextScreen& screen);

// The line editor's echo: always into the cells, also when standard output is
// redirected, with the same wrapping and scrolling as WriteText.
void EchoText(TextScreen& screen, std::string_view text);

// Plain text on standard output, for the failure report, "*Break*" and the
// closing prompt: onto the screen without changing the colours of the cells it
// lands on, or to the redirected output.
void WritePlainText(TextScreen& screen, std::string_view text);
void PlainLineBreak(TextScreen& screen);

}  // namespace vorn
