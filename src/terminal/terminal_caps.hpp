#pragma once
// The terminal's capabilities, read from terminfo once, at open.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "terminal/terminfo_keys.hpp"

namespace vorn {

// Capability strings with their padding removed; nullopt where the terminal
// lacks one. Parameterised ones are kept as templates (cup, csr) or resolved
// at open for every value the adapter uses (colours, scroll region, shapes).
struct TerminalCaps {
    std::optional<std::string> cup, csr, ind, cr, cud1, cuf, el, ed, clear, bel;
    std::optional<std::string> civis, cnorm, sgr0, bold, blink;
    // Cursor shapes: normal (underline), insert (block or lower half), and
    // the terminal's own shape back. Set where the terminal can change shape.
    std::optional<std::string> shapeNormal, shapeInsert, shapeReset;
    bool cnormResetsShape = false;  // the Linux console: cnorm selects its default shape
    // Colour sequences by palette number: 16 foregrounds (on an 8-colour
    // terminal 8-15 are the base colour, shown with bold) and 8 backgrounds.
    // Empty when the terminal has no colours.
    std::array<std::string, 16> foreground;
    std::array<std::string, 8> background;
    int colors = 0;
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // auto margins
    bool xenl = false;  // the wrap is deferred after the last column
    int lines = 0;
    int cols = 0;
    std::vector<KeyString> keys;  // the key strings, for the keyboard
};

// The capabilities of `termName` (null or empty: no TERM) for the terminal on
// `fd`. A terminal terminfo does not know has none: no cup, no colours.
TerminalCaps ReadTerminalCaps(int fd, const char* termName);

// A parameterised capability filled in, its padding removed; empty if the
// template cannot be filled.
std::string CapParam(const std::string& templ, int p1, int p2 = 0);

}  // namespace vorn
