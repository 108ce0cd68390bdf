#include "terminal/terminal_adapter.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/cp437.hpp"
#include "terminal/signals.hpp"

// terminfo's header defines short macros that collide with ordinary names.
#include <term.h>
#undef lines
#undef columns

namespace vorn {
namespace {

constexpr int kUnknown = -1;
constexpr int kBlankGrey = ' ' | (0x07 << 8);
constexpr int kMaxBellsPerFlush = 8;

// terminfo's padding ("$<5>") is for the line discipline of real serial
// terminals; the adapter writes the bytes itself and needs none.
std::string StripPadding(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

std::optional<std::string> StringCap(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    return StripPadding(value);
}

int NumberCap(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? 0 : value;
}

bool FlagCap(const char* name) { return tigetflag(name) > 0; }

std::string Param(const std::string& templ, int p1, int p2 = 0) {
    const char* text = tiparm(templ.c_str(), p1, p2);
    return text == nullptr ? std::string() : StripPadding(text);
}

// Palette numbers are blue-first (bit 0 blue, bit 2 red); setaf/setab use the
// ANSI red-first numbering, setf/setb the blue-first one.
int RedFirst(int colour) { return (colour & 0x0A) | ((colour & 1) << 2) | ((colour >> 2) & 1); }

void ResolveColours(TerminalCaps& caps) {
    const auto setaf = StringCap("setaf");
    const auto setab = StringCap("setab");
    const auto setf = StringCap("setf");
    const auto setb = StringCap("setb");
    const bool ansi = setaf && setab;
    if (caps.colors < 8 || (!ansi && !(setf && setb))) {
        caps.colors = 0;
        return;
    }
    const std::string& fg = ansi ? *setaf : *setf;
    const std::string& bg = ansi ? *setab : *setb;
    const bool sixteen = caps.colors >= 16;
    for (int c = 0; c < 16; ++c) {
        const int base = sixteen ? c : (c & 7);
        caps.foreground[static_cast<std::size_t>(c)] = Param(fg, ansi ? RedFirst(base) : base);
    }
    for (int c = 0; c < 8; ++c)
        caps.background[static_cast<std::size_t>(c)] = Param(bg, ansi ? RedFirst(c) : c);
}

TerminalCaps ReadCaps(const char* termName) {
    TerminalCaps caps;
    caps.cup = StringCap("cup");
    caps.csr = StringCap("csr");
    caps.ind = StringCap("ind");
    caps.cr = StringCap("cr");
    caps.cud1 = StringCap("cud1");
    caps.el = StringCap("el");
    caps.clear = StringCap("clear");
    caps.bel = StringCap("bel");
    caps.civis = StringCap("civis");
    caps.cnorm = StringCap("cnorm");
    caps.sgr0 = StringCap("sgr0");
    caps.sc = StringCap("sc");
    caps.rc = StringCap("rc");
    caps.bold = StringCap("bold");
    caps.blink = StringCap("blink");
    caps.colors = NumberCap("colors");
    caps.bce = FlagCap("bce");
    caps.am = FlagCap("am");
    caps.xenl = FlagCap("xenl");
    caps.lines = NumberCap("lines");
    caps.cols = NumberCap("cols");
    ResolveColours(caps);
    if (const auto ss = StringCap("Ss")) {
        // DECSCUSR: 3 blinking underline, 1 blinking block, like a PC cursor.
        caps.shapeNormal = Param(*ss, 3);
        caps.shapeInsert = Param(*ss, 1);
        // 0 is the user's own shape; some entries' Se forces a steady block.
        caps.shapeReset = Param(*ss, 0);
    } else if (std::strncmp(termName, "linux", 5) == 0) {
        // The Linux console's own cursor sizes: underline, lower half, default.
        caps.shapeNormal = "\x1b[?2c";
        caps.shapeInsert = "\x1b[?4c";
        caps.shapeReset = "\x1b[?0c";
        caps.cnormResetsShape = true;
    }
    return caps;
}

bool QuerySize(int fd, int& rows, int& cols) {
    winsize ws{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

bool WriteAll(int fd, std::string_view data, std::size_t& calls) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        ++calls;
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else {
            if (n == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

void Send(TerminalAdapter& a, std::string_view data) {
    if (data.empty()) return;
    // A handler's restore bytes come after the frame, never inside a sequence.
    const SignalsHeld held;
    if (!WriteAll(a.fd, data, a.writeCalls)) a.lost = true;
}

bool Inactive(const TerminalAdapter& a) { return a.fd < 0 || a.lost || a.released; }

void AppendGlyph(const TerminalAdapter& a, unsigned char ch, std::string& out) {
    if (ch >= 32 && ch <= 126) {
        out.push_back(static_cast<char>(ch));
    } else if (a.utf8) {
        out.append(Cp437Glyph(ch));
    } else {
        out.push_back(ch == 0 ? ' ' : '?');
    }
}

void AppendGlyphs(const TerminalAdapter& a, std::string_view text, std::string& out) {
    for (char ch : text) AppendGlyph(a, static_cast<unsigned char>(ch), out);
}

// ---- Cursor-addressing terminals ------------------------------------------

// The attribute a cell shows with: everything alike without colours, and no
// blink where the terminal cannot blink.
int ShownAttr(const TerminalAdapter& a, unsigned char attr) {
    if (!a.colour) return 0x07;
    return a.caps.blink ? attr : (attr & 0x7F);
}

int Packed(const TerminalAdapter& a, const Cell& cell) {
    return cell.ch | (ShownAttr(a, cell.attr) << 8);
}

// The work of one flush: the adapter and the bytes gathered for it.
struct Painter {
    TerminalAdapter& a;
    const TextScreen& s;
    std::string& out;
    bool handBack = false;  // the hand-back shows the cursor itself

    int& Shadow(int row, int col) {
        return a.shadow[static_cast<std::size_t>((row - 1) * s.width + (col - 1))];
    }

    // The cursor is hidden before it would be seen jumping or travelling. A
    // run written where a shown cursor already stands (the echo of typing)
    // moves it just as the typed text does, and is sent with it shown.
    void HideCursor() {
        if (a.termCursorVisible && a.caps.civis) {
            out += *a.caps.civis;
            a.termCursorVisible = false;
        }
    }

    void SetAttr(int attr) {
        if (attr == a.termAttr) return;
        const TerminalCaps& c = a.caps;
        if (!a.colour) {
            if (c.sgr0) out += *c.sgr0;
            a.termAttr = attr;
            return;
        }
        const int from = a.termAttr;
        const bool sixteen = c.colors >= 16;
        auto bold = [&](int x) { return !sixteen && (x & 0x08) != 0; };
        auto blink = [](int x) { return (x & 0x80) != 0; };
        const bool reset =
            from == kUnknown || (bold(from) && !bold(attr)) || (blink(from) && !blink(attr));
        if (reset && c.sgr0) out += *c.sgr0;
        if (bold(attr) && (reset || !bold(from)) && c.bold) out += *c.bold;
        if (blink(attr) && (reset || !blink(from)) && c.blink) out += *c.blink;
        const auto& fg = c.foreground[static_cast<std::size_t>(attr & 0x0F)];
        const auto& bg = c.background[static_cast<std::size_t>((attr >> 4) & 0x07)];
        if (reset || fg != c.foreground[static_cast<std::size_t>(from & 0x0F)]) out += fg;
        if (reset || bg != c.background[static_cast<std::size_t>((from >> 4) & 0x07)]) out += bg;
        a.termAttr = attr;
    }

    void MoveTo(int row, int col) {
        if (a.termRow == row && a.termCol == col) return;
        HideCursor();
        const TerminalCaps& c = a.caps;
        // A few known cells of the current attribute: resend them.
        if (a.termRow == row && a.termCol > 0 && col > a.termCol && col - a.termCol <= 4) {
            std::string run;
            bool ok = true;
            for (int x = a.termCol; x < col && ok; ++x) {
                const int cell = Shadow(row, x);
                ok = cell != kUnknown && (cell >> 8) == a.termAttr && (cell & 0xFF) >= 32 &&
                     (cell & 0xFF) <= 126;
                run.push_back(static_cast<char>(cell & 0xFF));
            }
            if (ok) {
                out += run;
                a.termCol = col;
                return;
            }
        }
        // Column 1 a row or two further down, inside the text window (a line
        // feed on the window's last row would scroll it).
        if (col == 1 && c.cr && a.termRow > 0 && row >= a.termRow && row - a.termRow <= 2 &&
            (row == a.termRow || (c.cud1 && row < s.height))) {
            out += *c.cr;
            for (int r = a.termRow; r < row; ++r) out += *c.cud1;
        } else {
            out += Param(*c.cup, row - 1, col - 1);
        }
        a.termRow = row;
        a.termCol = col;
    }

    void Put(int row, int col, const Cell& cell) {
        MoveTo(row, col);
        SetAttr(ShownAttr(a, cell.attr));
        AppendGlyph(a, cell.ch, out);
        Shadow(row, col) = Packed(a, cell);
        // After the last column the terminal's wrap is pending: move absolutely.
        a.termCol = col + 1 > std::min(s.width, a.liveCols) ? 0 : col + 1;
    }

    // Erasing fills with the current background only on bce terminals, or
    // without colours, where the default background is the one wanted.
    bool CanErase() const { return !a.colour || a.caps.bce; }

    void Scroll(int count) {
        const int window = s.height - 1;
        const bool fits = a.liveRows >= s.height && a.liveCols >= s.width;
        if (count >= window || !fits || !a.caps.csr) {
            for (int r = 1; r <= window; ++r)
                for (int c = 1; c <= s.width; ++c) Shadow(r, c) = kUnknown;
            return;
        }
        HideCursor();
        // The row brought in: bce terminals fill it with the current
        // background, so let that be the new bottom row's.
        const int fill = ShownAttr(a, CellAt(s, window, s.width).attr);
        if (CanErase()) SetAttr(fill);
        out += Param(*a.caps.csr, 0, window - 1);
        out += Param(*a.caps.cup, window - 1, 0);
        for (int i = 0; i < count; ++i) out += a.caps.ind ? *a.caps.ind : std::string("\n");
        a.termRow = window;
        a.termCol = 1;
        auto first = a.shadow.begin();
        std::copy(first + count * s.width, first + window * s.width, first);
        const int blank = CanErase() ? (' ' | (fill << 8)) : kUnknown;
        std::fill(first + (window - count) * s.width, first + window * s.width, blank);
    }

    // A screen blank in one attribute everywhere, sent as one clear.
    bool ClearAll() {
        if (!CanErase() || !a.caps.clear || a.liveRows < s.height || a.liveCols < s.width)
            return false;
        const int blank = Packed(a, Cell{' ', s.cells[0].attr});
        int differing = 0;
        for (std::size_t i = 0; i < s.cells.size(); ++i) {
            if (Packed(a, s.cells[i]) != blank) return false;
            if (a.shadow[i] != blank) ++differing;
        }
        if (differing <= s.width) return false;
        HideCursor();
        SetAttr(blank >> 8);
        out += *a.caps.clear;
        std::fill(a.shadow.begin(), a.shadow.end(), blank);
        a.termRow = 1;
        a.termCol = 1;
        return true;
    }

    void PaintRow(int row, int cols) {
        // A blank tail of one attribute, much of it changed: one erase.
        int tail = cols + 1;
        const int tailBlank = Packed(a, Cell{' ', CellAt(s, row, cols).attr});
        while (tail > 1 && Packed(a, CellAt(s, row, tail - 1)) == tailBlank) --tail;
        int changedInTail = 0;
        for (int c = tail; c <= cols; ++c) changedInTail += Shadow(row, c) != tailBlank;
        const bool erase = CanErase() && a.caps.el && changedInTail > 6;
        const int last = erase ? tail - 1 : cols;
        // A terminal that wraps at once would scroll on the bottom-right cell.
        const bool skipCorner =
            a.caps.am && !a.caps.xenl && row == a.liveRows && cols == a.liveCols;
        for (int c = 1; c <= last; ++c) {
            if (skipCorner && c == cols) break;
            const Cell& cell = CellAt(s, row, c);
            if (Shadow(row, c) != Packed(a, cell)) Put(row, c, cell);
        }
        if (erase) {
            MoveTo(row, tail);
            SetAttr(tailBlank >> 8);
            out += *a.caps.el;
            for (int c = tail; c <= cols; ++c) Shadow(row, c) = tailBlank;
        }
    }

    void ShowCursor() {
        const int row = s.row;
        const int col = std::min(s.column, s.width);
        if (!s.cursorVisible || row > a.liveRows || col > a.liveCols) {
            HideCursor();
            return;
        }
        MoveTo(row, col);
        const TerminalCaps& c = a.caps;
        if (!a.termCursorVisible && c.cnorm) {
            out += *c.cnorm;
            a.termCursorVisible = true;
            if (c.cnormResetsShape) a.termShape = kUnknown;
        }
        const int shape = static_cast<int>(s.cursorShape);
        const auto& seq = s.cursorShape == CursorShape::Insert ? c.shapeInsert : c.shapeNormal;
        if (a.termShape != shape && seq) {
            out += *seq;
            a.termShape = shape;
        }
    }

    void Run() {
        const std::size_t size = s.cells.size();
        int rows = s.height, cols = s.width;
        const bool seen = QuerySize(a.fd, rows, cols);
        if (a.shadow.size() != size) {
            // The screen is taken over as it is: what the model has not yet
            // changed is left alone.
            a.shadow.assign(size, kBlankGrey);
            if (seen) {
                a.liveRows = rows;
                a.liveCols = cols;
            }
        } else if (seen && (rows != a.liveRows || cols != a.liveCols)) {
            // Resized: the terminal may have moved or dropped anything.
            a.liveRows = rows;
            a.liveCols = cols;
            std::fill(a.shadow.begin(), a.shadow.end(), kUnknown);
            a.termRow = a.termCol = 0;
            HideCursor();
        }
        if (a.liveRows <= 0) a.liveRows = s.height;
        if (a.liveCols <= 0) a.liveCols = s.width;
        if (!s.cursorVisible) HideCursor();
        if (s.pendingScrolls > 0) Scroll(s.pendingScrolls);
        if (!ClearAll()) {
            const int paintRows = std::min(s.height, a.liveRows);
            const int paintCols = std::min(s.width, a.liveCols);
            for (int r = 1; r <= paintRows; ++r) PaintRow(r, paintCols);
        }
        if (handBack) {
            HideCursor();
        } else {
            ShowCursor();
        }
    }
};

// ---- Terminals without cursor addressing ------------------------------------

std::string_view Trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Brings the current terminal line to `target` with the cursor after
// `cursor` characters, using nothing but CR and rewriting.
void UpdateLine(TerminalAdapter& a, const std::string& target, std::size_t cursor,
                std::string& out) {
    if (target == a.lineText && cursor == a.lineCol) return;
    std::size_t at;
    if (a.lineCol == a.lineText.size() && target.compare(0, a.lineText.size(), a.lineText) == 0) {
        AppendGlyphs(a, std::string_view(target).substr(a.lineText.size()), out);
        at = target.size();
    } else {
        out += '\r';
        AppendGlyphs(a, target, out);
        if (a.lineText.size() > target.size()) out.append(a.lineText.size() - target.size(), ' ');
        at = std::max(target.size(), a.lineText.size());
    }
    if (cursor < at) {
        out += '\r';
        AppendGlyphs(a, std::string_view(target).substr(0, cursor), out);
    }
    a.lineText = target;
    a.lineCol = cursor;
}

void EndLine(TerminalAdapter& a, std::string& out) {
    out += "\r\n";
    a.lineText.clear();
    a.lineCol = 0;
}

void ComposeLines(TerminalAdapter& a, TextScreen& s, std::string& out) {
    if (s.clears != a.lastClears) {
        if (!a.lineText.empty()) EndLine(a, out);
        a.lineRow = 1;
        a.lastClears = s.clears;
    }
    const int kept = static_cast<int>(s.scrolledRows.size());
    auto rowText = [&](int r) {
        return r <= 0 ? s.scrolledRows[static_cast<std::size_t>(kept - 1 + r)] : RowText(s, r);
    };
    int row = std::max(a.lineRow - kept, 1 - kept);
    const int current = std::clamp(s.row, 1, s.height);
    if (current < row) {
        // The cursor went back above the line being written: start afresh.
        EndLine(a, out);
        row = current;
    }
    for (; row < current; ++row) {
        const std::string text(Trimmed(rowText(row)));
        UpdateLine(a, text, text.size(), out);
        EndLine(a, out);
    }
    const std::string full = RowText(s, current);
    const std::size_t cursor = static_cast<std::size_t>(std::min(s.column, s.width + 1) - 1);
    const std::string target = full.substr(0, std::max(Trimmed(full).size(), cursor));
    UpdateLine(a, target, cursor, out);
    a.lineRow = current;
    s.scrolledRows.clear();
    s.pendingScrolls = 0;
}

void Compose(TerminalAdapter& a, TextScreen& s, std::string& out, bool handBack) {
    if (a.lineByLine) {
        ComposeLines(a, s, out);
    } else {
        Painter{a, s, out, handBack}.Run();
    }
    s.pendingScrolls = 0;
    const int bells = std::min(s.pendingBells, kMaxBellsPerFlush);
    if (a.caps.bel)
        for (int i = 0; i < bells; ++i) out += *a.caps.bel;
    s.pendingBells = 0;
}

void Discard(TextScreen& s) {
    s.pendingScrolls = 0;
    s.pendingBells = 0;
    s.scrolledRows.clear();
}

// keepCursor: for a signal handler, which cannot know where the cursor is;
// resetting the scroll region homes it, so it is saved and put back around.
std::string RestoreBytes(const TerminalAdapter& a, int rows, bool keepCursor) {
    std::string out;
    if (a.lineByLine) return out;
    if (a.caps.csr && rows > 0) {
        const bool keep = keepCursor && a.caps.sc && a.caps.rc;
        if (keep) out += *a.caps.sc;
        out += Param(*a.caps.csr, 0, rows - 1);
        if (keep) out += *a.caps.rc;  // before sgr0, since it brings back colours too
    }
    if (a.caps.sgr0) out += *a.caps.sgr0;
    if (a.caps.shapeReset) out += *a.caps.shapeReset;
    if (a.caps.cnorm) out += *a.caps.cnorm;
    return out;
}

}  // namespace

TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, bool utf8, bool noColour) {
    TerminalAdapter a;
    a.fd = fd;
    a.utf8 = utf8;
    if (fd < 0) return a;
    if (termName != nullptr && *termName != '\0') {
        int status = 0;
        if (setupterm(termName, fd, &status) == 0) {
            a.caps = ReadCaps(termName);
            del_curterm(cur_term);
        }
    }
    a.lineByLine = !a.caps.cup;
    a.colour = !noColour && !a.lineByLine && a.caps.colors >= 8;
    if (!QuerySize(fd, a.liveRows, a.liveCols)) {
        a.liveRows = a.caps.lines;
        a.liveCols = a.caps.cols;
    }
    a.emergency = RestoreBytes(a, a.liveRows > 0 ? a.liveRows : 25, true);
    return a;
}

TextScreen MakeScreenFor(const TerminalAdapter& a) {
    int rows = 25, cols = 80;
    if (!QuerySize(a.fd, rows, cols) && a.caps.lines > 0 && a.caps.cols > 0) {
        rows = a.caps.lines;
        cols = a.caps.cols;
    }
    const ScreenMode mode = a.fd < 0 || a.colour ? ScreenMode::ColourText : ScreenMode::Monochrome;
    TextScreen s = MakeTextScreen(cols, rows, mode);
    s.keepScrolledRows = a.fd >= 0 && a.lineByLine;
    return s;
}

void FlushScreen(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) return Discard(s);
    std::string out;
    Compose(a, s, out, false);
    Send(a, out);
}

bool FlushRedirected(TextScreen& s, int fd) {
    std::size_t calls = 0;
    const bool ok = WriteAll(fd, s.redirected, calls);
    s.redirected.clear();
    return ok;
}

void ReleaseTerminal(TerminalAdapter& a, TextScreen& s) {
    if (Inactive(a)) return Discard(s);
    std::string out;
    Compose(a, s, out, true);
    if (!a.lineByLine) {
        int rows = a.liveRows, cols = a.liveCols;
        QuerySize(a.fd, rows, cols);
        out += RestoreBytes(a, rows, false);
        // Resetting the scroll region homes the cursor: put it back.
        const int row = std::min(s.row, rows);
        const int col = std::min({s.column, s.width, cols});
        out += Param(*a.caps.cup, row - 1, col - 1);
    }
    Send(a, out);
    a.released = true;
}

std::string_view EmergencyRestoreBytes(const TerminalAdapter& a) { return a.emergency; }

void ForgetTerminal(TerminalAdapter& a) {
    std::fill(a.shadow.begin(), a.shadow.end(), kUnknown);
    a.termRow = a.termCol = 0;
    a.termAttr = -1;
    a.termCursorVisible = true;  // the emergency bytes showed it
    a.termShape = kUnknown;
    a.lineText.clear();
    a.lineCol = 0;
}

}  // namespace vorn
