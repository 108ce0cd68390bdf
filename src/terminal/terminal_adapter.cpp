/*
 * Turns the pending changes of a text screen into bytes for one terminal and sends each frame as a
 * single string. Opening fills a profile from the terminal's capabilities, and that profile picks
 * between two painters: plain lines where the cursor cannot be addressed, a cell grid otherwise.
 * Showing a frame and handing back share the same composing step, which consumes the screen's
 * changes. Once a write has failed or the terminal is handed back, both still consume those
 * changes but send nothing.
 */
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

}  // namespace

void TerminalAdapter::Send(std::string_view data) {
    if (data.empty()) return;
    if (!WriteFrame(fd_, data, &writeCalls_)) lost_ = true;
}

bool TerminalAdapter::Inactive() const { return fd_ < 0 || lost_ || handedBack_; }

void TerminalAdapter::Compose(TextScreen& s, std::string& out, bool handBack) {
    const ScreenChanges changes = TakeChanges(s);
    if (terminal_.lineByLine) {
        PaintLines(terminal_.charset, line_, s, changes, out);
    } else {
        // The size is asked again for each frame, so a resize is noticed without any signal; an
        // unknown size goes to the painter as nullopt, not as zeros.
        TerminalSize size;
        const bool seen = QueryTerminalSize(fd_, size.rows, size.cols);
        PaintScreen(terminal_, shown_, seen ? std::optional(size) : std::nullopt, s, changes, out,
                    handBack);
    }
    // The changes are already taken, so bells over the limit are dropped, not postponed: 20
    // pending ring 8 times.
    const int bells = std::min(changes.bells, kMaxBellsPerFrame);
    if (terminal_.caps.bel) {
        for (int i = 0; i < bells; ++i) out += *terminal_.caps.bel;
    }
}

bool QueryTerminalSize(int fd, int& rows, int& cols) {
    winsize ws{};
    // A size of zero counts as unknown even when the ioctl succeeds, and the caller's values stay
    // as they were; callers rely on that to preset a fallback.
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, const TextCharset& charset,
                                    bool noColour) {
    TerminalAdapter a;
    a.fd_ = fd;
    TerminalProfile& t = a.terminal_;
    t.charset = charset;
    if (fd < 0) return a;
    t.caps = ReadTerminalCaps(fd, termName);
    // An unknown terminal comes back with empty capabilities, hence no cup, and so lands here too.
    t.lineByLine = !t.caps.cup;
    t.colour = !noColour && !t.lineByLine && t.caps.colors >= 8;
    TerminalSize size{t.caps.lines, t.caps.cols};
    QueryTerminalSize(fd, size.rows, size.cols);
    a.shown_.rows = size.rows;
    a.shown_.cols = size.cols;
    a.signalHandBack_ = UndoBytes(t);
    return a;
}

const TerminalProfile& ProfileOf(const TerminalAdapter& a) { return a.terminal_; }

bool Lost(const TerminalAdapter& a) { return a.lost_; }

void MarkLost(TerminalAdapter& a) { a.lost_ = true; }

std::size_t WriteCalls(const TerminalAdapter& a) { return a.writeCalls_; }

TextScreen MakeScreenFor(const TerminalAdapter& a) {
    // The screen is the console's 80 x 25 whatever the terminal's size: its
    // layouts need 80 columns, and a run that starts small must look, once the
    // terminal grows, as one that started large. Plain lines are never drawn
    // again: there the screen takes the width at which the terminal wraps
    // them, so that the line being edited stays on one row of it.
    int rows = kScreenRows, cols = kScreenColumns;
    const TerminalProfile& t = a.terminal_;
    // A successful query has already filled rows and cols, so terminfo's size is used only when
    // the query fails and both its numbers are positive.
    if (t.lineByLine && !QueryTerminalSize(a.fd_, rows, cols) && t.caps.lines > 0 &&
        t.caps.cols > 0) {
        rows = t.caps.lines;
        cols = t.caps.cols;
    }
    TextScreen s = MakeTextScreen(cols, rows);
    if (a.fd_ >= 0) KeepScrolledRows(s);
    return s;
}

void ShowFrame(TerminalAdapter& a, TextScreen& s) {
    if (a.Inactive()) {
        TakeChanges(s);
        return;
    }
    std::string out;
    a.Compose(s, out, false);
    a.Send(out);
}

bool WriteRedirected(TextScreen& s, int fd, const TextCharset& charset) {
    const std::string text = TakeRedirected(s);
    return WriteAll(fd, charset.bytesAsCodes ? text : CharsetText(charset, text));
}

void HandBackTerminal(TerminalAdapter& a, TextScreen& s) {
    if (a.Inactive()) {
        TakeChanges(s);
        return;
    }
    std::string out;
    a.Compose(s, out, true);
    if (a.terminal_.lineByLine) {
        out += LineHandBackBytes(a.line_);
    } else {
        // The size last shown stands in if the query fails.
        int rows = a.shown_.rows, cols = a.shown_.cols;
        QueryTerminalSize(a.fd_, rows, cols);
        out += HandBackBytes(a.terminal_, a.shown_, s, rows, cols);
    }
    a.Send(out);
    // Set even if the write failed, so a second hand-back sends nothing.
    a.handedBack_ = true;
}

std::string_view SignalHandBackBytes(const TerminalAdapter& a) { return a.signalHandBack_; }

void ForgetTerminal(TerminalAdapter& a) {
    ForgetShows(a.shown_);
    ForgetLine(a.line_);
}

}  // namespace vorn
