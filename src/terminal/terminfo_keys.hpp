#pragma once
// The terminal's own key strings, from its terminfo entry.

#include "model/key_decoder.hpp"

namespace vorn {

// Adds terminfo's key strings for termName (arrows, Home, End, Ins, Del, PgUp,
// PgDn, Shift+Tab, F1-F12 and the Shift, Ctrl and Alt forms terminfo names).
// Returns false when terminfo does not know the terminal. Leaves the
// program's current terminfo entry as it was.
[[nodiscard]] bool AddTerminfoKeys(KeyDecoder& decoder, const char* termName);

}  // namespace vorn
