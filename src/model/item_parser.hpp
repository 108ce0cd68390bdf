#pragma once
// Taking typed values out of one input line: text items (plain or in double
// quotes) and number items (decimal, &H hexadecimal, &O octal, with type
// marks), separated by commas. Pure: a line and the item kinds in, the values
// or a rejection out.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class InputItemKind { Text, Number };

struct InputValue {
    InputItemKind kind = InputItemKind::Text;
    std::string text;  // Text items
    float number = 0;  // Number items
    bool operator==(const InputValue&) const = default;
};

// The outcome of taking the items from one line. A rejected line carries no
// values; its message is "Overflow", "Type mismatch" or empty (the line only
// did not fit the items).
struct ParsedLine {
    bool accepted = false;
    std::vector<InputValue> values;
    std::string message;
};

ParsedLine ParseInputLine(std::string_view line, const std::vector<InputItemKind>& items);

}  // namespace vorn
