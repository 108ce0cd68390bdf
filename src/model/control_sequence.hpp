#pragma once
// The grammar of the escape sequences that start with CSI ("ESC [") or SS3
// ("ESC O") and the keys of the forms terminals send: xterm's modifier
// parameters, the "CSI n ~" numbers, rxvt's and the Linux console's own forms.
// Pure; the key reader asks it about a pending sequence that its table of
// exact sequences does not settle.

#include <string_view>

#include "model/keys.hpp"

namespace vorn {

enum class Parse { Incomplete, Invalid, Complete };

struct ParseResult {
    Parse status = Parse::Incomplete;
    Key key = keys::OtherSpecial;
};

// `seq` starts with "ESC [" or "ESC O": incomplete (more bytes may come),
// invalid (no sequence of the grammar), or complete with its key
// (keys::OtherSpecial for a sequence that is no key known here).
ParseResult ParseControlSequence(std::string_view seq);

}  // namespace vorn
