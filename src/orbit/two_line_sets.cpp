/*
 * Turns the text of a two-line element file into ElementSet values, refusing the whole text at its
 * first fault. ReadTwoLineSets gathers the non-blank lines with their numbers, groups them into
 * sets by how they start, and hands each pair to SetParser::Parse. Parse checks the shape and
 * checksum of both lines before it cuts any field from them, since the fixed-column cuts rely on
 * the length. Faults leave through SetParser::Fail as an ElementsError, so no partly filled set is
 * returned. Lines and fields are views into the caller's text until a name is copied into its set.
 */
#include "orbit/two_line_sets.hpp"

#include <string>

#include "orbit/calendar.hpp"
#include "text/number_text.hpp"

namespace vorn::orbit {

namespace {

constexpr std::size_t kLineLength = 69;

// The text is a view, so it is good only while the text given to ReadTwoLineSets lives.
struct Line {
    std::string_view text;
    std::size_t number = 0;  // from 1
};

bool Starts(const Line& line, char digit) {
    return line.text.size() >= 2 && line.text[0] == digit && line.text[1] == ' ';
}

// Holds nothing but the file name for messages, so one parser serves a whole file and nothing
// carries over from one set to the next.
class SetParser {
public:
    SetParser(std::string_view fileName) : fileName_(fileName) {}

    // Being noreturn lets callers use a value straight after their check, as Number does with
    // *value.
    [[noreturn]] void Fail(std::size_t line, std::string_view what) const {
        throw ElementsError(std::string(fileName_) + ": line " + std::to_string(line) + ": " +
                            std::string(what));
    }

    // Columns first to last, counted from 1 as the format counts them.
    static std::string_view Columns(const Line& line, std::size_t first, std::size_t last) {
        // Both columns are included: 3 to 7 becomes substr(2, 5). The line must reach the field,
        // because substr throws out_of_range when it starts past the end; CheckShape sees to that.
        return line.text.substr(first - 1, last - first + 1);
    }

    double Number(const Line& line, std::size_t first, std::size_t last,
                  std::string_view what) const {
        // Blanks are trimmed for the parse only; the message quotes the field as it stands in the
        // file.
        const auto value = ParseDecimal(TrimBlanks(Columns(line, first, last)));
        if (!value) {
            Fail(line.number, std::string(what) + " (columns " + std::to_string(first) + " to " +
                                  std::to_string(last) + ") is not a number: \"" +
                                  std::string(Columns(line, first, last)) + "\"");
        }
        return *value;
    }

    // A field with the decimal point assumed before its digits, as the
    // eccentricity's "1859667".
    double AssumedPoint(const Line& line, std::size_t first, std::size_t last,
                        std::string_view what) const {
        const std::string_view digits = Columns(line, first, last);
        // The field is tested untrimmed, so a blank, a sign or a written point is refused.
        // "0006703" becomes "0.0006703".
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
            Fail(line.number, std::string(what) + " (columns " + std::to_string(first) + " to " +
                                  std::to_string(last) + ") is not a row of digits: \"" +
                                  std::string(digits) + "\"");
        }
        return *ParseDecimal("0." + std::string(digits));
    }

    // The drag term's form: a sign, five digits after an assumed point, an
    // exponent's sign and digit (" 28098-4" is 0.28098e-4).
    double Exponential(const Line& line, std::size_t first, std::size_t last,
                       std::string_view what) const {
        std::string_view field = TrimBlanks(Columns(line, first, last));
        std::string text = "0.";
        // The sign has to go before the "0.", so it is taken off the digits here: "-11606-4" gives
        // "-0." and leaves "11606-4".
        if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
            if (field[0] == '-') text = "-0.";
            field.remove_prefix(1);
        }
        // The size test comes first because the others index from the end. It asks for at least
        // one digit, a sign and one last character; that last one is left to ParseDecimal to
        // judge. "11606-4" splits into "11606" and "-4", giving "-0.11606e-4" with the sign above.
        // A blank field is too short and fails.
        const bool shaped = field.size() >= 3 &&
                            (field[field.size() - 2] == '-' || field[field.size() - 2] == '+') &&
                            field.substr(0, field.size() - 2).find_first_not_of("0123456789") ==
                                std::string_view::npos;
        const auto value =
            shaped ? ParseDecimal(text + std::string(field.substr(0, field.size() - 2)) + "e" +
                                  std::string(field.substr(field.size() - 2)))
                   : std::nullopt;
        if (!value) {
            Fail(line.number, std::string(what) + " (columns " + std::to_string(first) + " to " +
                                  std::to_string(last) + ") is not a number: \"" +
                                  std::string(Columns(line, first, last)) + "\"");
        }
        return *value;
    }

    // An empty text from RangeFault means the value is accepted. The value is handed back
    // unchanged, so the check can wrap a Number call inside an assignment.
    double InRange(const Line& line, double value, ElementField field,
                   std::string_view what) const {
        const std::string_view range = RangeFault(field, value);
        if (!range.empty()) {
            Fail(line.number, std::string(what) + " is out of range (" + std::string(range) + ")");
        }
        return value;
    }

    // The length is tested first, as the checksum column and all the cuts in Parse need it. Blanks
    // after column 69 are let through, anything else there is not.
    void CheckShape(const Line& line, char digit) const {
        std::string_view text = line.text;
        const std::string kind = std::string("line ") + digit + " of an element set";
        if (text.size() < kLineLength) {
            Fail(line.number, kind + " is cut short: " + std::to_string(text.size()) +
                                  " characters, not " + std::to_string(kLineLength));
        }
        if (TrimBlanks(text.substr(kLineLength)).size() != 0) {
            Fail(line.number, kind + " runs on past column " + std::to_string(kLineLength));
        }
        const char given = text[kLineLength - 1];
        const int sum = TwoLineChecksum(text);
        // The character must be a digit before its value is compared, so a blank in column 69 is
        // refused even when the sum is 0.
        if (given < '0' || given > '9' || given - '0' != sum) {
            Fail(line.number, kind + " has the checksum " + std::string(1, given) +
                                  " in column 69, but its columns add up to " +
                                  std::to_string(sum));
        }
    }

    ElementSet Parse(std::string_view name, const Line& one, const Line& two) const {
        CheckShape(one, '1');
        CheckShape(two, '2');
        ElementSet set;
        set.name = std::string(name);
        const auto catalogue = ParseCatalogueNumber(Columns(one, 3, 7));
        if (!catalogue) {
            Fail(one.number, "the catalogue number (columns 3 to 7) is not a number: \"" +
                                 std::string(Columns(one, 3, 7)) + "\"");
        }
        if (Columns(two, 3, 7) != Columns(one, 3, 7)) {
            Fail(two.number, "the catalogue number \"" + std::string(Columns(two, 3, 7)) +
                                 "\" is not line 1's \"" + std::string(Columns(one, 3, 7)) + "\"");
        }
        set.catalogueNumber = *catalogue;

        const std::string_view year = Columns(one, 19, 20);
        // The subtraction of '0' below is meaningful only for digits, so a blank-padded year such
        // as " 5" is refused here.
        if (year.find_first_not_of("0123456789") != std::string_view::npos) {
            Fail(one.number, "the epoch's year (columns 19 and 20) is not a number: \"" +
                                 std::string(year) + "\"");
        }
        const int yy = (year[0] - '0') * 10 + (year[1] - '0');
        const double day = Number(one, 21, 32, "the epoch's day");
        // The day carries its time as a fraction, hence the open upper end: 366.99 is still within
        // a leap year's last day, 367 is past it.
        if (day < 1 || day >= 367)
            Fail(one.number, "the epoch's day is out of range (1 up to 367)");
        // Two digits cover 1957 to 2056: 56 gives 2056, 57 gives 1957.
        set.epochDays = DaysFromYearDay(yy < 57 ? 2000 + yy : 1900 + yy, day);
        set.meanMotionDot = Number(one, 34, 43, "the mean motion's first derivative");
        set.meanMotionDdot = Exponential(one, 45, 52, "the mean motion's second derivative");
        set.bstar = Exponential(one, 54, 61, "the drag term");

        set.inclination = InRange(two, Number(two, 9, 16, "the inclination"),
                                  ElementField::Inclination, "the inclination");
        set.ascendingNode = InRange(two, Number(two, 18, 25, "the right ascension of the node"),
                                    ElementField::AscendingNode, "the right ascension of the node");
        // Needs no InRange: seven digits after the point can only give 0 to 0.9999999.
        set.eccentricity = AssumedPoint(two, 27, 33, "the eccentricity");
        set.argumentOfPerigee = InRange(two, Number(two, 35, 42, "the argument of perigee"),
                                        ElementField::ArgumentOfPerigee, "the argument of perigee");
        set.meanAnomaly = InRange(two, Number(two, 44, 51, "the mean anomaly"),
                                  ElementField::MeanAnomaly, "the mean anomaly");
        set.meanMotion = InRange(two, Number(two, 53, 63, "the mean motion"),
                                 ElementField::MeanMotion, "the mean motion");
        return set;
    }

private:
    std::string_view fileName_;
};

}  // namespace

int TwoLineChecksum(std::string_view line) {
    int sum = 0;
    // Stops before the checksum's own column. A shorter line is summed whole, since substr stops
    // at the end. "1 25544U-" adds up to 1+2+5+5+4+4+1 = 22, giving 2; letters, blanks, points and
    // plus signs add nothing.
    for (char c : line.substr(0, kLineLength - 1)) {
        if (c >= '0' && c <= '9') sum += c - '0';
        if (c == '-') sum += 1;
    }
    return sum % 10;
}

std::optional<std::uint32_t> ParseCatalogueNumber(std::string_view field) {
    if (field.size() != 5) return std::nullopt;
    std::uint32_t high = 0;
    std::string_view digits = field;
    const char first = field[0];
    // The letter stands for the ten-thousands: B is 11, so "B1234" is 111234. J is 9 + 10 - 1 =
    // 18, and Z is 25 + 10 - 2 = 33, so the highest number is 339999.
    if (first >= 'A' && first <= 'Z') {
        if (first == 'I' || first == 'O') return std::nullopt;
        // A is 10; I and O are skipped as they read like 1 and 0.
        high = static_cast<std::uint32_t>(first - 'A' + 10) - (first > 'I' ? 1 : 0) -
               (first > 'O' ? 1 : 0);
        // Not trimmed, so after a letter all four places must be digits.
        digits = field.substr(1);
    } else {
        digits = TrimBlanks(field);
        if (digits.empty()) return std::nullopt;
    }
    // At most five digits reach this loop, so the value cannot overflow.
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return high * 10000 + value;
}

std::vector<ElementSet> ReadTwoLineSets(std::string_view text, std::string_view fileName) {
    SetParser parser(fileName);
    std::vector<Line> lines;
    std::size_t number = 0;
    while (const auto line = TakeLine(text)) {
        // Blank lines are counted before they are skipped, so messages give the line's place in
        // the file.
        ++number;
        if (TrimBlanks(*line).empty()) continue;
        lines.push_back({*line, number});
    }

    std::vector<ElementSet> sets;
    // Each round moves on by a whole set or ends in Fail, which throws, so the loop cannot stall.
    for (std::size_t i = 0; i < lines.size();) {
        const auto next = [&](std::size_t k, char digit) {
            return i + k < lines.size() && Starts(lines[i + k], digit);
        };
        // The set without a name is tried first. A name that itself begins with "1 " or "2 " still
        // works, because the next branch looks only at the two lines after it.
        if (next(0, '1') && next(1, '2')) {
            sets.push_back(parser.Parse({}, lines[i], lines[i + 1]));
            i += 2;
        } else if (next(1, '1') && next(2, '2')) {
            std::string_view name = TrimBlanks(lines[i].text);
            if (name.size() > 2 && name.substr(0, 2) == "0 ") name = TrimBlanks(name.substr(2));
            sets.push_back(parser.Parse(name, lines[i + 1], lines[i + 2]));
            i += 3;
        } else {
            // The first line that does not fit, as line 1 or 2 or a name.
            const std::size_t k = next(0, '1') || next(0, '2') ? 0 : 1;
            if (next(k, '1')) {
                parser.Fail(lines[i + k].number,
                            "line 1 of an element set without its line 2 after it");
            }
            if (next(k, '2')) {
                parser.Fail(lines[i + k].number,
                            "line 2 of an element set without its line 1 before it");
            }
            parser.Fail(lines[i].number, i + 1 < lines.size()
                                             ? "a name line not followed by an element set"
                                             : "a name line at the end, without its element set");
        }
    }
    return sets;
}

}  // namespace vorn::orbit
