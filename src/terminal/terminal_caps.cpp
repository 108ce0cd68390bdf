#include "terminal/terminal_caps.hpp"

#include <cstddef>
#include <cstring>

// terminfo's header defines short macros that collide with ordinary names.
#include <term.h>
#undef lines
#undef columns

namespace vorn {
namespace {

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
        caps.foreground[static_cast<std::size_t>(c)] = CapParam(fg, ansi ? RedFirst(base) : base);
    }
    for (int c = 0; c < 8; ++c) {
        caps.background[static_cast<std::size_t>(c)] = CapParam(bg, ansi ? RedFirst(c) : c);
    }
}

void ResolveShapes(TerminalCaps& caps, const char* termName) {
    if (const auto ss = StringCap("Ss")) {
        // DECSCUSR: 3 blinking underline, 1 blinking block.
        caps.shapeNormal = CapParam(*ss, 3);
        caps.shapeInsert = CapParam(*ss, 1);
        // 0 is the user's own shape; some entries' Se forces a steady block.
        caps.shapeReset = CapParam(*ss, 0);
    } else if (std::strncmp(termName, "linux", 5) == 0) {
        // The Linux console's own cursor sizes: underline, lower half, default.
        caps.shapeNormal = "\x1b[?2c";
        caps.shapeInsert = "\x1b[?4c";
        caps.shapeReset = "\x1b[?0c";
        caps.cnormResetsShape = true;
    }
}

TerminalCaps ReadCaps(const char* termName) {
    TerminalCaps caps;
    caps.cup = StringCap("cup");
    caps.csr = StringCap("csr");
    caps.ind = StringCap("ind");
    caps.cr = StringCap("cr");
    caps.cud1 = StringCap("cud1");
    caps.cuf = StringCap("cuf");
    caps.el = StringCap("el");
    caps.ed = StringCap("ed");
    caps.clear = StringCap("clear");
    caps.bel = StringCap("bel");
    caps.civis = StringCap("civis");
    caps.cnorm = StringCap("cnorm");
    caps.sgr0 = StringCap("sgr0");
    caps.bold = StringCap("bold");
    caps.blink = StringCap("blink");
    caps.colors = NumberCap("colors");
    caps.bce = FlagCap("bce");
    caps.am = FlagCap("am");
    caps.xenl = FlagCap("xenl");
    caps.lines = NumberCap("lines");
    caps.cols = NumberCap("cols");
    ResolveColours(caps);
    ResolveShapes(caps, termName);
    caps.keys = ReadTerminfoKeys();
    return caps;
}

}  // namespace

TerminalCaps ReadTerminalCaps(int fd, const char* termName) {
    if (termName == nullptr || *termName == '\0') return {};
    int status = 0;
    if (setupterm(termName, fd, &status) != 0) return {};
    TerminalCaps caps = ReadCaps(termName);
    del_curterm(cur_term);
    return caps;
}

std::string CapParam(const std::string& templ, int p1, int p2) {
    const char* text = tiparm(templ.c_str(), p1, p2);
    return text == nullptr ? std::string() : StripPadding(text);
}

}  // namespace vorn
