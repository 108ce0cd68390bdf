#pragma once
// Report items on an OutputSink: text items with the fit rule, tabs, and values
// written through picture formats ("###.##", "\   \" and literal characters).

#include <span>
#include <string>
#include <string_view>

#include "failure/failure.hpp"
#include "report/output_sink.hpp"

namespace vorn {

// A finite value in a numeric field of n integer positions and m decimals:
// n + 1 + m characters, or a "%" form when the integer part does not fit.
std::string FormatNumberField(float value, int n, int m);

// The text left-aligned in width characters: padded with blanks or cut.
std::string FormatTextField(std::string_view text, int width);

// The writers below take the site of the statement that calls them: a
// failure of the sink (the printer) is reported there.

// Blanks up to the 1-based column; a column already passed ends the line first.
void TabToColumn(OutputSink& sink, int column, FailureSite where);

// One text item; it starts a new line first when it would not fit on the rest
// of a line that already holds something. It is never cut.
void PrintText(OutputSink& sink, std::string_view text, FailureSite where);

// A line end.
void PrintLineEnd(OutputSink& sink, FailureSite where);

// Values through a picture format. Fields are a run of "#", a "." and a run of
// "#" (numeric) or a backslash, blanks and a backslash (text); everything else
// is written as it stands. Each value fills the next field of its kind, the
// format starting over from its beginning when its end is passed; a field left
// without a value is dropped. Fields of the other kind count as literal text.
void PrintFormatted(OutputSink& sink, std::string_view format, std::string_view text,
                    FailureSite where);
void PrintFormatted(OutputSink& sink, std::string_view format, std::span<const float> values,
                    FailureSite where);

}  // namespace vorn
