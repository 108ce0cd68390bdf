#pragma once
// The text screen as pure logic: a grid of character cells with attributes, a
// cursor, the colour state, a text window of rows 1 to H - 1 that scrolls and a
// bottom row that never does. The terminal adapter shows this model on a real
// terminal; tests drive it directly.

#include <cstdint>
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

struct TextScreen {
    int width = 80;
    int height = 25;
    std::vector<Cell> cells;  // row-major, rows 1..height, columns 1..width
    ColourState colours;
    StartRecord start;
    int row = 1;     // 1..height
    int column = 1;  // 1..width + 1; width + 1 means the line is full
    bool keyLineShown = false;
    bool cursorVisible = false;
    CursorShape cursorShape = CursorShape::Normal;
    bool started = false;  // the first screen operation has happened

    // Standard output redirected away from the console: text and line ends
    // of WriteText and NewLine (and the plain texts of the endings) are
    // collected here for the adapter to send, instead of going into cells.
    bool outputRedirected = false;
    std::string redirected;
    int redirectedColumn = 0;

    // Events the terminal adapter has not yet acted on.
    int pendingScrolls = 0;  // scrolls of the text window
    int pendingBells = 0;
    int clears = 0;  // times the cells were blanked as a whole; only ever grows

    // A terminal without cursor addressing gets the text line by line, so the
    // rows that scroll off the top before the adapter has sent them are kept
    // here (characters only, oldest first) while keepScrolledRows is set. A
    // clear drops them, as it drops everything else not yet shown.
    bool keepScrolledRows = false;
    std::vector<std::string> scrolledRows;

    // A terminal that keeps a history gets every row painted before it
    // scrolls off the top, so while keepScrolledCells is set the rows that
    // scrolled away since the adapter last looked are kept here as well:
    // their cells with the attributes, `width` cells a row, oldest first.
    // Only the newest few thousand are kept; a clear drops them all.
    bool keepScrolledCells = false;
    std::vector<Cell> scrolledCells;
};

// A screen as found at the start of a run, the cursor within the text window.
TextScreen MakeTextScreen(int width, int height, int cursorRow = 1, int cursorColumn = 1,
                          CursorShape startShape = CursorShape::Normal);

Cell& CellAt(TextScreen& screen, int row, int column);
const Cell& CellAt(const TextScreen& screen, int row, int column);
// The characters of one row, for tests and diagnostics.
std::string RowText(const TextScreen& screen, int row);

void SelectTextMode(TextScreen& screen);
void SetColours(TextScreen& screen, int foreground, int background, int border);
void ClearScreen(TextScreen& screen);
void WriteText(TextScreen& screen, std::string_view text);
void NewLine(TextScreen& screen);
int CursorColumn(const TextScreen& screen);
void CursorBack(TextScreen& screen);
int ScreenWidth(const TextScreen& screen);
void ShowInputCursor(TextScreen& screen, CursorShape shape);
void HideCursor(TextScreen& screen);
void Beep(TextScreen& screen);
void ToggleKeyLine(TextScreen& screen);
void HandBackScreen(TextScreen& screen);

// The line editor's echo: always into the cells, also when standard output is
// redirected, with the same wrapping and scrolling as WriteText.
void EchoText(TextScreen& screen, std::string_view text);

// Plain text on standard output, for the failure report, "*Break*" and the
// closing prompt: onto the screen without changing the colours of the cells it
// lands on, or to the redirected output.
void WritePlainText(TextScreen& screen, std::string_view text);
void PlainLineBreak(TextScreen& screen);

}  // namespace vorn
