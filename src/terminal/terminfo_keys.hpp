#pragma once
// The terminal's own key strings, from its terminfo entry.

#include <string>
#include <vector>

#include "model/keys.hpp"

namespace vorn {

struct KeyString {
    std::string bytes;
    Key key;
};

// The key strings of the terminfo entry set up now (setupterm): arrows,
// Home, End, Ins, Del, PgUp, PgDn, Shift+Tab, keypad Enter, F1-F12 and the
// Shift, Ctrl and Alt forms terminfo names. Read with the terminal's other
// capabilities (ReadTerminalCaps), so terminfo is loaded once.
std::vector<KeyString> ReadTerminfoKeys();

}  // namespace vorn
