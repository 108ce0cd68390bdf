#include "terminal/terminal_adapter.hpp"

#include <sys/ioctl.h>

#include <algorithm>
#include <optional>

#include "process/standard_streams.hpp"
#include "terminal/cell_painter.hpp"
#include "terminal/screen_painter.hpp"
#include "terminal/hand_back.hpp"
#include "terminal/line_painter.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

constexpr int kMaxBellsPerFrame = 8;

void Send(TerminalAdapter& a, std::string_view data) {
    if (data.empty()) return;
    // A handler's hand-back bytes come after the frame, never inside a sequence.
    const SignalsHeld held;
    if (!WriteAll(a.fd, data, &a.writeCalls)) a.lost = true;
}

bool Inactive(const TerminalAdapter& a) { return a.fd < 0 || a.lost || a.handedBack; }

void Compose(TerminalAdapter& a, TextScreen& s, std::string& out, bool handBack) {
    const ScreenChanges changes = TakeChanges(s);
    if (a.terminal.lineByLine) {
        PaintLines(a.terminal.utf8, a.line, s, changes, out);
    } else {
        TerminalSize size;
        const bool seen = QueryTerminalSize(a.fd, size.rows, size.cols);
        PaintScreen(a.terminal, a.shown, seen ? std::optional(size) : std::nullopt, s, changes, out,
                    handBack);
    }
    const int bells = std::min(changes.bells, kMaxBellsPerFrame);
    if (a.terminal.caps.bel) {
        for (int i = 0; i < bells; ++i) out += *a.terminal.caps.bel;
    }
}

}  // namespace

bool QueryTerminalSize(int fd, int& rows, int& cols) {
    winsize ws{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, bool utf8, bool noColour) {
    TerminalAdapter a;
    a.fd = fd;
    TerminalProfile& t = a.terminal;
    t.utf8 = utf8;
    if (fd < 0) return a;
    t.caps = ReadTerminalCaps(fd, termName);
    t.lineByLine = !t.caps.cup;
    t.colour = !noColour && !t.lineByLine && t.caps.colors >= 8;
    TerminalSize size{t.caps.lines, t.caps.cols};
    QueryTerminalSize(fd, size.rows, size.cols);
    a.shown.rows = size.rows;
    a.shown.cols = size.cols;
    a.signalHandBack = UndoBytes(t);
    return a;
}

TextScreen MakeScreenFor(const TerminalAdapter& a) {
    // The screen is the console's 80 x 25 whatever the terminal's size: its
    // layouts need 80 columns, and a run that starts small must look, once the
    // terminal grows, as one that started large. Plain lines are never drawn
    // again: there the screen takes the width at which the terminal wraps
    // them, so that the line being edited stays on one row of it.
    int rows = kScreenRows, cols = kScreenColumns;
    const TerminalProfile& t = a.terminal;
    if (t.lineByLine && !QueryTerminalSize(a.fd, rows, cols) && t.caps.lines > 0 &&
        t.caps.cols > 0) {
        rows = t.caps.lines;
        cols = t.caps.cols;
    }
    TextScreen s = MakeTextScreen(cols, rows);
    if (a.fd >= 0) KeepScrolledRows(s);
    return s;
}

void ShowFrame(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) {
        TakeChanges(s);
        return;
    }
    std::string out;
    Compose(a, s, out, false);
    Send(a, out);
}

bool WriteRedirected(TextScreen& s, int fd, const TextCharset& charset) {
    const std::string text = TakeRedirected(s);
    return WriteAll(fd, charset.bytesAsCodes ? text : CharsetText(charset, text));
}

void HandBackTerminal(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) {
        TakeChanges(s);
        return;
    }
    std::string out;
    Compose(a, s, out, true);
    if (a.terminal.lineByLine) {
        out += LineHandBackBytes(a.line);
    } else {
        int rows = a.shown.rows, cols = a.shown.cols;
        QueryTerminalSize(a.fd, rows, cols);
        out += HandBackBytes(a.terminal, a.shown, s, rows, cols);
    }
    Send(a, out);
    a.handedBack = true;
}

std::string_view SignalHandBackBytes(const TerminalAdapter& a) { return a.signalHandBack; }

void ForgetTerminal(TerminalAdapter& a) {
    ForgetShows(a.shown);
    ForgetLine(a.line);
}

}  // namespace vorn
