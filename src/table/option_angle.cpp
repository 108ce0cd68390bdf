#include "table/option_angle.hpp"

#include <optional>
#include <vector>

#include "engine/site_angles.hpp"
#include "model/item_parser.hpp"
#include "text/ascii_case.hpp"

namespace vorn {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One plain decimal number as written: its sign and its value as the
// dialogue reads the same text.
struct Written {
    char sign = '\0';  // '+', '-' or none
    float value = 0.0f;
};

// The sign, digits with at most one point, at least one digit; nothing else.
bool IsPlainDecimal(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    bool digit = false, point = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The dialogue's reading of plain decimal text; nothing when it overflows.
std::optional<float> DialogueValue(std::string_view text) {
    const ParsedLine parsed = ParseInputLine(text, {InputItemKind::Number});
    if (!parsed.accepted || parsed.values.size() != 1) return std::nullopt;
    return parsed.values[0].number;
}

std::string Wanted(const AngleRules& rules) {
    std::string text = rules.minutes.has_value() ? "plain decimal degrees wanted, D or D,M,"
                                                 : "plain decimal degrees wanted,";
    text += " signed or followed by ";
    text += rules.positive;
    text += " or ";
    text += rules.negative;
    return text;
}

}  // namespace

std::variant<float, std::string> ReadOptionAngle(std::string_view text, const AngleRules& rules) {
    if (text.empty()) return std::string("an empty value");
    char letter = '\0';
    if (const char last = AsciiUpper(text.back());
        last == rules.positive || last == rules.negative) {
        letter = last;
        text.remove_suffix(1);
    }
    std::vector<std::string_view> parts;
    const std::size_t comma = rules.minutes ? text.find(',') : std::string_view::npos;
    parts.push_back(text.substr(0, comma));
    if (comma != std::string_view::npos) parts.push_back(text.substr(comma + 1));

    const std::string beyond =
        "beyond " + std::to_string(static_cast<int>(rules.limit)) + " degrees";
    std::vector<Written> numbers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!IsPlainDecimal(parts[i])) return Wanted(rules);
        Written number;
        if (parts[i][0] == '+' || parts[i][0] == '-') number.sign = parts[i][0];
        if (number.sign != '\0' && letter != '\0') {
            return std::string("a sign and a hemisphere letter together");
        }
        const std::optional<float> value = DialogueValue(parts[i]);
        if (!value) return i == 0 ? beyond : std::string("minutes of 60 or more");
        number.value = *value;
        numbers.push_back(number);
    }
    if (numbers.size() == 2) {
        const Written& degrees = numbers[0];
        const Written& minutes = numbers[1];
        if (minutes.value >= 60.0f || minutes.value <= -60.0f) {
            return std::string("minutes of 60 or more");
        }
        // Degrees that are not 0, or are written with a sign, give the sign
        // the minutes must share: "-0,30" is as unclear as "-33,30".
        const bool degreesSigned = degrees.value != 0.0f || degrees.sign != '\0';
        if (minutes.value != 0.0f && degreesSigned &&
            (degrees.sign == '-') != (minutes.sign == '-')) {
            return std::string("the minutes' sign differs from the degrees'");
        }
    }
    if (letter == rules.negative) {
        // Negation is exact, so the letter gives what the minus signs give.
        for (Written& number : numbers) {
            if (number.value != 0.0f) number.value = -number.value;
        }
    }
    const float angle =
        rules.minutes
            ? CombineDegreesMinutes(numbers[0].value, numbers.size() == 2 ? numbers[1].value : 0.0f,
                                    *rules.minutes)
            : numbers[0].value;
    if (angle > rules.limit || angle < -rules.limit) return beyond;
    return angle;
}

}  // namespace vorn
