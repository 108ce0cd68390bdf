/*
 * Turns the arguments into a CommandLine and builds the usage, version and error texts that go
 * with it. ParseCommandLine has ReadOptions run getopt_long over a copy of the arguments; each
 * code that comes back is matched to a rule in kOptionRules, whose function stores the value in
 * one shared Reading. The first failure recorded there ends the reading. Only without a failure
 * does ParseCommandLine check that help or version stands alone, or that a table has its four site
 * options. Typed text passes through EscapedText on its way into a message.
 */
#include "table/command_line.hpp"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process/standard_streams.hpp"
#include "text/ascii_case.hpp"
#include "text/utf8.hpp"

#ifndef VORN_VERSION
#error "VORN_VERSION must be defined by the build"
#endif

namespace vorn {
namespace {

// What the arguments ask for, before the two that must stand alone are
// checked; `error` is set at the first fault.
struct Reading {
    CommandLine line;
    bool help = false;
    bool version = false;
    bool table = false;  // an option of the table was given
    bool failed = false;

    // The option rules reach the table's fields through here, so that storing a value also marks
    // the table as asked for. The mark is what makes the site options compulsory: --print alone
    // ends in the missing option '--site'.
    TableOptions& Table() {
        table = true;
        return line.table;
    }
    // Later calls change nothing, so the message is about the first fault met. What was stored in
    // the table before it stays there.
    void Fail(std::string why) {
        if (failed) return;
        line.action = CommandLineAction::UsageError;
        line.error = std::move(why);
        failed = true;
    }
};

// Compares the value with the known names in any letter case, so JSON works like json. When the
// option is repeated, the last value counts.
void ApplyFormat(Reading& reading, const char* value) {
    constexpr std::pair<std::string_view, TableFormat> kFormats[] = {
        {"text", TableFormat::Text}, {"csv", TableFormat::Csv}, {"json", TableFormat::Json}};
    for (const auto& [name, format] : kFormats) {
        if (SameLettersIgnoringCase(value, name)) {
            reading.Table().format = format;
            return;
        }
    }
    // Reached only when no name matched. The names in brackets are written by hand and have to
    // follow the list above.
    reading.Fail(InvalidArgument("--format", value) + " (text, csv or json)");
}

// Works as ApplyFormat does. It does not look at whether --chart was given too, since that option
// may still follow.
void ApplyChartView(Reading& reading, const char* value) {
    constexpr std::pair<std::string_view, ChartViewChoice> kViews[] = {
        {"polar", ChartViewChoice::Polar}, {"strip", ChartViewChoice::Strip}};
    for (const auto& [name, view] : kViews) {
        if (SameLettersIgnoringCase(value, name)) {
            reading.Table().chartView = view;
            return;
        }
    }
    reading.Fail(InvalidArgument("--chart-view", value) + " (polar or strip)");
}

// Every option, in one place: its long name, its short letter (0 for none),
// whether it takes a value, and what it does with it. A new option is one
// more line here (and its line in UsageText); its value is checked where it
// is used.
struct OptionRule {
    const char* name;
    char letter;
    // Decides both the colon after a short letter and the argument kind of the long option in
    // ReadOptions.
    bool takesValue;
    // A plain function pointer, which lambdas without captures convert to, so the whole table can
    // be a constant. The value is getopt's optarg, which the rules that take no value ignore.
    void (*apply)(Reading& reading, const char* value);
};

// Options that assign keep the last value when repeated; those that use push_back collect their
// values in the order given. A rule's position also gives its code when it has no letter.
constexpr OptionRule kOptionRules[] = {
    {"help", 'h', false, [](Reading& r, const char*) { r.help = true; }},
    {"version", 'V', false, [](Reading& r, const char*) { r.version = true; }},
    {"site", 0, true, [](Reading& r, const char* v) { r.Table().site = v; }},
    {"latitude", 0, true, [](Reading& r, const char* v) { r.Table().latitude = v; }},
    {"longitude", 0, true, [](Reading& r, const char* v) { r.Table().longitude = v; }},
    {"variation", 0, true, [](Reading& r, const char* v) { r.Table().variation = v; }},
    {"date", 0, true, [](Reading& r, const char* v) { r.Table().date = v; }},
    {"satellite", 0, true, [](Reading& r, const char* v) { r.Table().satellites.push_back(v); }},
    {"format", 0, true, ApplyFormat},
    {"print", 0, false, [](Reading& r, const char*) { r.Table().print = true; }},
    {"chart", 0, true, [](Reading& r, const char* v) { r.Table().chart = v; }},
    {"chart-view", 0, true, ApplyChartView},
    {"dish", 0, true, [](Reading& r, const char* v) { r.Table().dish = v; }},
    {"frequency", 0, true, [](Reading& r, const char* v) { r.Table().frequency = v; }},
    {"dish-offset", 0, true, [](Reading& r, const char* v) { r.Table().dishOffset = v; }},
    {"motor", 0, false, [](Reading& r, const char*) { r.Table().motor = true; }},
    {"sun-outages", 0, false, [](Reading& r, const char*) { r.Table().sunOutages = true; }},
    {"sun-compass", 0, false, [](Reading& r, const char*) { r.Table().sunCompass = true; }},
    {"obstacle", 0, true, [](Reading& r, const char* v) { r.Table().obstacles.push_back(v); }},
    {"horizon", 0, true, [](Reading& r, const char* v) { r.Table().horizons.push_back(v); }},
    {"elements", 0, true, [](Reading& r, const char* v) { r.Table().elements.push_back(v); }},
    {"time", 0, true, [](Reading& r, const char* v) { r.Table().time = v; }},
};

// getopt_long's code for a rule: its letter, or a number past every letter.
constexpr int kFirstLongOnlyCode = 256;
// With 256 as the base, a number cannot meet a letter or the '?' that getopt returns for errors.
// For example, help gives 'h', and site, at position 2, gives 258. ReadOptions uses this both to
// register the options and to find the rule again.
int CodeOf(std::size_t rule) {
    const char letter = kOptionRules[rule].letter;
    return letter != 0 ? letter : kFirstLongOnlyCode + static_cast<int>(rule);
}

// getopt_long writes its messages to stderr; they are taken from there, so
// that every usage error is reported in one place, after the whole command
// line is read. The stream is glibc's variable, which may be set.
class GetoptMessages {
public:
    // If the memory stream cannot be opened, stderr stays as it is: getopt's message then goes
    // straight out and Take returns an empty string.
    GetoptMessages() : saved_(stderr), captured_(open_memstream(&text_, &size_)) {
        if (captured_ != nullptr) stderr = captured_;
    }
    // The buffer belongs to this object once the stream is closed, so it is freed after Restore
    // and not before, as closing still writes to it.
    ~GetoptMessages() {
        Restore();
        std::free(text_);
    }
    // A copy would close the same stream and free the same buffer a second time.
    GetoptMessages(const GetoptMessages&) = delete;
    GetoptMessages& operator=(const GetoptMessages&) = delete;

    // The message, without the "vorn: " and the line end getopt gives it.
    std::string Take() {
        // The buffer and its size are only sure to be up to date once the stream has been flushed
        // or closed, so this comes before reading them. It also ends the capture: later messages
        // go to the real stderr.
        Restore();
        std::string message = text_ != nullptr ? std::string(text_, size_) : std::string();
        // getopt starts its messages with the first argument, which ReadOptions sets to "vorn".
        // UsageErrorText puts the same prefix on, so without this it would appear twice.
        if (message.starts_with("vorn: ")) message.erase(0, 6);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        return message;
    }

private:
    // Does its work once: after Take has called it, the null captured_ makes the destructor's call
    // do nothing.
    void Restore() {
        if (captured_ == nullptr) return;
        // Put back before the stream is closed, so that stderr at no point refers to a closed
        // stream.
        stderr = saved_;
        std::fclose(captured_);
        captured_ = nullptr;
    }
    FILE* saved_;
    char* text_ = nullptr;
    std::size_t size_ = 0;
    // Has to stay below text_ and size_: members are initialised in the order they are declared,
    // and open_memstream is handed the addresses of those two, which must not be reset afterwards.
    FILE* captured_;
};

// Builds getopt's two option lists from kOptionRules, then applies the options one by one until
// the end or the first failure. Operands are refused last.
void ReadOptions(Reading& reading, int argc, char** argv) {
    std::string shortOptions;
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < std::size(kOptionRules); ++i) {
        const OptionRule& rule = kOptionRules[i];
        if (rule.letter != 0) {
            // With the present rules the string comes out as "hV".
            shortOptions += rule.letter;
            if (rule.takesValue) shortOptions += ':';
        }
        // The null third field makes getopt_long return the code itself instead of storing it in a
        // variable.
        longOptions.push_back(
            {rule.name, rule.takesValue ? required_argument : no_argument, nullptr, CodeOf(i)});
    }
    // getopt_long finds the end of the list by this entry of zeros.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the arguments and names the program after the
    // first, so it gets a copy that starts with this program's own name.
    static char name[] = "vorn";
    // getopt skips the first element, so the name must be there even when argc is 0 and no
    // argument follows.
    std::vector<char*> arguments{name};
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) arguments.push_back(argv[i]);
    // Counted before the closing null pointer is added, which getopt must not take for an
    // argument.
    const int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    // Captures stderr until this function returns, so anything the rules' functions wrote there
    // would be swallowed too.
    GetoptMessages messages;
    optind = 0;  // glibc: start afresh, also after an earlier command line
    // Makes getopt write its messages at all; with 0 there would be nothing to capture.
    opterr = 1;
    for (int code; (code = getopt_long(count, arguments.data(), shortOptions.c_str(),
                                       longOptions.data(), nullptr)) != -1;) {
        // Returned for an unknown or ambiguous option, for a missing value, and for a value given
        // to an option that takes none.
        if (code == '?') {
            // getopt quotes the option as it was typed: its control characters
            // are escaped as a value's are, so that none reaches a terminal.
            const std::string message = EscapedText(messages.Take());
            // The fallback text covers the case where the message could not be captured.
            return reading.Fail(message.empty() ? "invalid option" : message);
        }
        // The codes in the table differ from one another, so a single rule applies.
        for (std::size_t i = 0; i < std::size(kOptionRules); ++i) {
            if (CodeOf(i) == code) kOptionRules[i].apply(reading, optarg);
        }
        // A value refused by its rule ends the reading here, so the arguments after it are not
        // looked at.
        if (reading.failed) return;
    }
    // getopt moves operands behind the options by default, so optind now stands at the first of
    // them: in "vorn foo --motor" that is foo, although an option follows it. Only the first is
    // named.
    if (optind < count) reading.Fail("extra operand " + QuotedArgument(arguments[optind]));
}

// The first missing site option, in the order of the dialogue's questions.
std::optional<std::string_view> MissingSiteOption(const TableOptions& table) {
    // Several may be missing, but one is named at a time; the message in ParseCommandLine lists
    // all four.
    if (!table.site) return "--site";
    if (!table.latitude) return "--latitude";
    if (!table.longitude) return "--longitude";
    if (!table.variation) return "--variation";
    return std::nullopt;
}

// Appends a visible ASCII form of one byte: a short name for the common controls, otherwise \x and
// two hexadecimal digits. The bell, 7, becomes \x07.
void Escape(std::string& shown, unsigned char byte) {
    switch (byte) {
        case '\t': shown += "\\t"; return;
        case '\n': shown += "\\n"; return;
        case '\f': shown += "\\f"; return;
        case '\r': shown += "\\r"; return;
        // The escape character starts terminal control sequences, which would otherwise act on the
        // screen that shows the message.
        case 0x1B: shown += "\\e"; return;
        default: break;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    shown += "\\x";
    // The upper four bits give the first digit and the lower four the second: 0x9B gives 9 and B.
    // There are two digits even for small values, so the length of the form is fixed.
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
}

}  // namespace

// Reads first and judges the combination afterwards, since help or a site option may stand
// anywhere among the arguments. With no options at all neither branch below applies, and the
// action keeps the default that CommandLine gives it.
CommandLine ParseCommandLine(int argc, char** argv) {
    Reading reading;
    if (argv != nullptr) ReadOptions(reading, argc, argv);
    // A reading fault goes before the checks below, so a bad option beside --help is reported as
    // the bad option.
    if (reading.failed) return reading.line;

    if (reading.help || reading.version) {
        const char* option = reading.help ? "'--help'" : "'--version'";
        // A count of 2 means the program's name and one argument. That is not enough on its own:
        // -hV is a single argument that sets both flags, hence the second test.
        if (argc != 2 || (reading.help && reading.version)) {
            reading.Fail(std::string("option ") + option + " takes no other arguments");
        } else {
            reading.line.action =
                reading.help ? CommandLineAction::Help : CommandLineAction::Version;
        }
    } else if (reading.table) {
        // Any one option of the table leads here, even --motor alone, because no table can be made
        // without a site.
        if (const auto missing = MissingSiteOption(reading.line.table)) {
            reading.Fail("missing option '" + std::string(*missing) +
                         "' (the site needs --site, --latitude, --longitude and --variation)");
        } else {
            reading.line.action = CommandLineAction::Table;
        }
    }
    return reading.line;
}

std::string QuotedArgument(std::string_view value) { return "'" + EscapedText(value) + "'"; }

// Makes typed text fit to show in a message, byte by byte for ASCII and character by character for
// UTF-8. An empty value gives an empty string.
std::string EscapedText(std::string_view value) {
    std::string shown;
    for (std::size_t i = 0; i < value.size();) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // The ASCII controls are those below 0x20, and DEL at 0x7F.
        if (byte < 0x20 || byte == 0x7F) {
            Escape(shown, byte);
            ++i;
            continue;
        }
        // Doubled so that the result stays unambiguous: a typed backslash and n show as \\n, a
        // real line feed as \n.
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
            continue;
        }
        if (byte < 0x80) {
            shown += value[i++];
            continue;
        }
        // A well-formed UTF-8 character stays as it is, unless it is a C1
        // control; any other byte is shown by its number.
        char32_t code = 0;
        // A length of 0 is taken to mean that no well-formed character starts here.
        const std::size_t length = Utf8CharacterAt(value.substr(i), code);
        const bool shownAsItIs = length > 0 && !(code >= 0x80 && code <= 0x9F);
        // The end is fixed before i moves on. A malformed start counts as one byte, so the outer
        // loop always advances and picks up again at the next byte. C3 A9, an accented e, is
        // copied whole; C2 85, a C1 control, becomes \xC2\x85; a lone FF becomes \xFF.
        for (const std::size_t end = i + (length > 0 ? length : 1); i < end; ++i) {
            if (shownAsItIs) {
                shown += value[i];
            } else {
                Escape(shown, static_cast<unsigned char>(value[i]));
            }
        }
    }
    return shown;
}

// Only the value is escaped; the option and the reason go in as they are, so they should be the
// program's own words. For --format and xml it gives: invalid argument 'xml' for '--format'. A
// reason, if there is one, follows after a colon.
std::string InvalidArgument(std::string_view option, std::string_view value, std::string_view why) {
    std::string text = "invalid argument " + QuotedArgument(value) + " for '";
    text += option;
    text += '\'';
    if (!why.empty()) {
        text += ": ";
        text += why;
    }
    return text;
}

// Adds the error unchanged, so typed text in it has to have gone through QuotedArgument or
// EscapedText already.
std::string UsageErrorText(std::string_view error) {
    std::string text = "vorn: ";
    text += error;
    text += "\nTry 'vorn --help' for more information.\n";
    return text;
}

// The 2 sets a usage error apart from the 1 that AnswerOnStandardOutput returns for a failed
// write.
int ReportUsageError(std::string_view error) {
    WriteMessage(UsageErrorText(error));
    return 2;
}

// Built from the table that ReadOptions parses with, so the two cannot drift apart. A letter of 0
// is passed on and means that the option has only its long name.
std::vector<OptionSpelling> KnownOptions() {
    std::vector<OptionSpelling> options;
    for (const OptionRule& rule : kOptionRules) {
        options.push_back({rule.name, rule.letter, rule.takesValue});
    }
    return options;
}

// The adjacent pieces join into one literal that lasts as long as the program, so the view stays
// valid. Defaults, limits and counts are written out by hand here and must be changed along with
// the code that sets them.
std::string_view UsageText() {
    return "Usage: vorn\n"
           "  or:  vorn --site NAME --latitude ANGLE --longitude ANGLE\n"
           "            --variation DEGREES|wmm [--date YYYY-MM-DD]\n"
           "            [--satellite NAME=LONGITUDE]... [--format text|csv|json] [--print]\n"
           "            [--chart FILE [--chart-view polar|strip]] [--elements FILE]...\n"
           "            [--time TIME]\n"
           "            [--dish DIAMETER [--frequency GHZ]] [--dish-offset DEGREES]\n"
           "            [--motor] [--sun-outages] [--sun-compass]\n"
           "            [--obstacle FROM-TO:ELEVATION]... [--horizon FILE]...\n"
           "  or:  vorn --help | --version\n"
           "\n"
           "Asks for a site (location name, latitude and longitude in degrees and\n"
           "minutes, north and west positive, and the magnetic variation, west\n"
           "positive) and shows the elevation and azimuth of 21 geostationary Ku-band\n"
           "satellites; on a \"Y\" or \"y\" to the last question it prints the report.\n"
           "Given the site as options, it writes the table to standard output\n"
           "instead, without the dialogue and without the screen.\n"
           "\n"
           "  --site NAME          the location's name, up to 255 characters, no control\n"
           "                       characters\n"
           "  --latitude ANGLE     degrees north, as D,M (degrees and minutes) or D, plain\n"
           "                       decimal numbers; a sign, or N or S after it (33,52S)\n"
           "  --longitude ANGLE    degrees west, as for --latitude; a sign, or W or E\n"
           "  --variation DEGREES  the magnetic variation, added to each azimuth: a plain\n"
           "                       decimal number, west positive; a sign, or W or E (12.5E)\n"
           "  --variation wmm      the variation from the World Magnetic Model (WMM2025,\n"
           "                       built in, valid 2025-01-01 to 2029-12-31; the main field\n"
           "                       only, no local anomalies): minus its declination at the\n"
           "                       site; a warning near the magnetic poles (horizontal\n"
           "                       field under 6000 nT)\n"
           "  --date YYYY-MM-DD    the date for the model and the sun (default: today, UTC)\n"
           "  --satellite NAME=LONGITUDE\n"
           "                       a slot in place of the 21 built-in ones, degrees west,\n"
           "                       a sign or W or E (\"Galaxy 19=97W\"); repeat for more,\n"
           "                       shown in the order given\n"
           "  --elements FILE      the satellites from a file of element sets (two-line sets,\n"
           "                       or OMM as XML, JSON or CSV; - for standard input): the\n"
           "                       geosynchronous ones above the horizon, east to west, at\n"
           "                       their longitude at --time; repeat for more files; then\n"
           "                       --satellite NAME (no \"=\") picks objects by name, any\n"
           "                       case, or by catalogue number, and NAME=LONGITUDE adds a\n"
           "                       fixed slot after them\n"
           "  --time TIME          the moment of the look angles for --elements, UTC, as\n"
           "                       YYYY-MM-DDTHH:MM[:SS]Z (default: now)\n"
           "  --format FORMAT      text (the screen's heading and rows, the default), csv or\n"
           "                       json (with the LNB skew, clockwise positive as seen from\n"
           "                       behind the dish)\n"
           "  --print              also print the report, as the dialogue's \"Y\" does\n"
           "  --chart FILE         also draw a sky chart of the site and its satellites\n"
           "                       into FILE, as SVG, PDF or PNG by the name's ending\n"
           "                       (.svg, .pdf, .png)\n"
           "  --chart-view VIEW    polar (the zenith at the centre, north up; the default\n"
           "                       within 15 degrees of the equator) or strip (azimuth\n"
           "                       across, elevation up; the default elsewhere)\n"
           "\n"
           "Whether the signal gets through (extra columns in every format):\n"
           "  --dish DIAMETER      the dish's diameter in metres (above 0, at most 100):\n"
           "                       its half-power beamwidth, 70 wavelengths over the\n"
           "                       diameter, in degrees\n"
           "  --frequency GHZ      the downlink frequency, 1 to 100 (default 11.7)\n"
           "  --dish-offset DEGREES\n"
           "                       an offset dish's offset angle, 0 to 45: what an\n"
           "                       inclinometer on the dish's face reads, the elevation\n"
           "                       less the offset\n"
           "  --motor              a polar mount's motor angle, degrees east of south\n"
           "                       positive and west negative, and its DiSEqC 1.3 command\n"
           "  --sun-outages        the days of the year of --date (default: this year)\n"
           "                       when the sun stands behind each satellite: start, peak\n"
           "                       and its angle, end, UTC (a 0.6 m dish without --dish)\n"
           "  --sun-compass        the UTC time on the day of --date (the site's local\n"
           "                       day) when the sun stands at each satellite's true\n"
           "                       azimuth, so that a stick's shadow points away from it\n"
           "  --obstacle OBSTACLE  FROM-TO:ELEVATION, an obstacle over the true azimuths\n"
           "                       FROM clockwise to TO, its top in degrees above the\n"
           "                       horizontal or as HEIGHT@DISTANCE, metres above the\n"
           "                       dish and away (12@30); repeat for more\n"
           "  --horizon FILE       a horizon profile: lines of azimuth and elevation\n"
           "                       (blanks or a comma between); with --obstacle, each\n"
           "                       satellite's clearance above the horizon (negative:\n"
           "                       blocked; less half the beamwidth with --dish)\n"
           "  -h, --help           show this text and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "Long options may be abbreviated to any unique beginning (--lat).\n"
           "\n"
           "Environment:\n"
           "  VORN_PRINTER  where the report is printed: unset or empty for /dev/lp0,\n"
           "                a character device, a file (appended to), or |command\n"
           "  VORN_PRINTER_CHARSET\n"
           "                the printed report's character set (UTF-8, ISO-8859-1, CP437,\n"
           "                ...); unset or empty: UTF-8 for |command, code page 437\n"
           "                for a device or a file\n"
           "  NO_COLOR      when set and not empty, the screen is used without colours\n"
           "\n"
           "See vorn(1) for the dialogue, the editing keys and the exit statuses.\n";
}

// VORN_VERSION is joined to its neighbours by the compiler, so the build has to define it as a
// quoted string; a bare number would not compile.
std::string_view VersionText() {
    return "vorn " VORN_VERSION
           "\n"
           "License MIT: <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Returns 0 once the text is written and 1 if that failed. The errno value is used directly after
// the failed write, since another library call in between could change it and give the wrong
// reason.
int AnswerOnStandardOutput(std::string_view text) {
    if (WriteStandardOutput(text)) return 0;
    ReportWriteError(errno);
    return 1;
}

}  // namespace vorn
