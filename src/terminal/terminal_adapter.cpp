#include "terminal/terminal_adapter.hpp"

#include <sys/ioctl.h>

#include <algorithm>

#include "process/standard_streams.hpp"
#include "report/cp437.hpp"
#include "terminal/cell_painter.hpp"
#include "terminal/hand_back.hpp"
#include "terminal/line_painter.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

constexpr int kMaxBellsPerFrame = 8;

void Send(TerminalAdapter& a, std::string_view data) {
    if (data.empty()) return;
    // A handler's restore bytes come after the frame, never inside a sequence.
    const SignalsHeld held;
    if (!WriteAll(a.fd, data, &a.writeCalls)) a.lost = true;
}

bool Inactive(const TerminalAdapter& a) { return a.fd < 0 || a.lost || a.handedBack; }

void Compose(TerminalAdapter& a, TextScreen& s, std::string& out, bool handBack) {
    if (a.lineByLine) {
        PaintLines(a, s, out);
    } else {
        PaintCells(a, s, out, handBack);
    }
    s.pendingScrolls = 0;
    s.scrolledCells.clear();
    const int bells = std::min(s.pendingBells, kMaxBellsPerFrame);
    if (a.caps.bel) {
        for (int i = 0; i < bells; ++i) out += *a.caps.bel;
    }
    s.pendingBells = 0;
}

void Discard(TextScreen& s) {
    s.pendingScrolls = 0;
    s.pendingBells = 0;
    s.scrolledRows.clear();
    s.scrolledCells.clear();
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
    if (!QueryTerminalSize(fd, a.liveRows, a.liveCols)) {
        a.liveRows = a.caps.lines;
        a.liveCols = a.caps.cols;
    }
    a.signalHandBack = UndoBytes(a);
    return a;
}

TextScreen MakeScreenFor(const TerminalAdapter& a) {
    int rows = 25, cols = 80;
    if (!QueryTerminalSize(a.fd, rows, cols) && a.caps.lines > 0 && a.caps.cols > 0) {
        rows = a.caps.lines;
        cols = a.caps.cols;
    }
    TextScreen s = MakeTextScreen(cols, rows);
    s.keepScrolledRows = a.fd >= 0 && a.lineByLine;
    s.keepScrolledCells = a.fd >= 0 && !a.lineByLine;
    return s;
}

void ShowFrame(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) return Discard(s);
    std::string out;
    Compose(a, s, out, false);
    Send(a, out);
}

bool WriteRedirected(TextScreen& s, int fd, bool utf8) {
    const std::string converted = utf8 ? Cp437TextToUtf8(s.redirected) : std::string();
    const bool ok = WriteAll(fd, utf8 ? std::string_view(converted) : s.redirected);
    s.redirected.clear();
    return ok;
}

void HandBackTerminal(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) return Discard(s);
    std::string out;
    Compose(a, s, out, true);
    if (a.lineByLine) {
        out += LineHandBackBytes(a);
    } else {
        int rows = a.liveRows, cols = a.liveCols;
        QueryTerminalSize(a.fd, rows, cols);
        out += HandBackBytes(a, s, rows, cols);
    }
    Send(a, out);
    a.handedBack = true;
}

std::string_view SignalHandBackBytes(const TerminalAdapter& a) { return a.signalHandBack; }

void ForgetTerminal(TerminalAdapter& a) {
    ForgetShadow(a);
    a.termRow = a.termCol = 0;
    a.termAttr = -1;
    a.termCursorVisible = true;  // the emergency bytes showed it
    a.termShape = -1;
    a.lineText.clear();
    a.lineCol = 0;
}

}  // namespace vorn
