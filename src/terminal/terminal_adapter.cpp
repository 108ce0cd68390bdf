#include "terminal/terminal_adapter.hpp"

#include <sys/ioctl.h>

#include <algorithm>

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
    if (a.lineByLine) {
        PaintLines(a, s, changes, out);
    } else {
        PaintScreen(a, s, changes, out, handBack);
    }
    const int bells = std::min(changes.bells, kMaxBellsPerFrame);
    if (a.caps.bel) {
        for (int i = 0; i < bells; ++i) out += *a.caps.bel;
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
    a.utf8 = utf8;
    if (fd < 0) return a;
    a.caps = ReadTerminalCaps(fd, termName);
    a.lineByLine = !a.caps.cup;
    a.colour = !noColour && !a.lineByLine && a.caps.colors >= 8;
    if (!QueryTerminalSize(fd, a.shown.rows, a.shown.cols)) {
        a.shown.rows = a.caps.lines;
        a.shown.cols = a.caps.cols;
    }
    a.signalHandBack = UndoBytes(a);
    return a;
}

TextScreen MakeScreenFor(const TerminalAdapter& a) {
    // The screen is the console's 80 x 25 whatever the terminal's size: its
    // layouts need 80 columns, and a run that starts small must look, once the
    // terminal grows, as one that started large. Plain lines are never drawn
    // again: there the screen takes the width at which the terminal wraps
    // them, so that the line being edited stays on one row of it.
    int rows = kScreenRows, cols = kScreenColumns;
    if (a.lineByLine && !QueryTerminalSize(a.fd, rows, cols) && a.caps.lines > 0 &&
        a.caps.cols > 0) {
        rows = a.caps.lines;
        cols = a.caps.cols;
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
    if (a.lineByLine) {
        out += LineHandBackBytes(a);
    } else {
        int rows = a.shown.rows, cols = a.shown.cols;
        QueryTerminalSize(a.fd, rows, cols);
        out += HandBackBytes(a, s, rows, cols);
    }
    Send(a, out);
    a.handedBack = true;
}

std::string_view SignalHandBackBytes(const TerminalAdapter& a) { return a.signalHandBack; }

void ForgetTerminal(TerminalAdapter& a) {
    ForgetShadow(a);
    a.shown.row = a.shown.col = 0;
    a.shown.attr = -1;
    a.shown.cursorVisible = true;  // the hand-back bytes showed it
    a.shown.shape = -1;
    a.line.text.clear();
    a.line.col = 0;
    a.shown.outsideUnknown = true;
}

}  // namespace vorn
