/*
 * Pins down how an argument list becomes a CommandLine: the action, the table options and the
 * exact text of each fault. Most tests go through Parse, which builds the argument vector a
 * program would get, and compare whole messages, so a change of wording in the parser shows up
 * here. The rest check the texts themselves: quoting of values, version, usage error and help. The
 * last test reads the option list back out of the help and holds it against KnownOptions and the
 * parser, so an option has to be added in the table and the help together.
 */
#include "table/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

// Builds argv as main receives it: the program name first and a null pointer last, which the count
// leaves out. The pointers are taken only after the name is inserted, because the insertion may
// move the strings. The list is a copy, so the parser gets writable characters without touching
// the caller's.
CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vorn");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// Quotes each argument, so that an empty one or one with blanks can be told apart in a failure
// message.
std::string Shown(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& argument : arguments) shown += " '" + argument + "'";
    return shown;
}

// Each row is one command line with the action and the complete message expected. Where a row
// holds several faults, the message also fixes which is reported first: in "-hx" the unknown
// letter comes before the complaint that --help must stand alone.
TEST(CommandLineTest, ActionAndFaultForEachArgumentList) {
    using enum CommandLineAction;
    struct Case {
        std::vector<std::string> arguments;
        CommandLineAction expected;
        std::string error;  // for UsageError
    };
    // Alone, this leaves three of the four site options out. Rows that hold only this and a bad
    // value therefore also show that the bad value is reported before the missing options. Other
    // rows cover abbreviations: "--he" can only be --help, while "--h" also fits --horizon and is
    // refused. A full name wins over a longer one, so "--chart=sky.svg" is not ambiguous beside
    // --chart-view, but "--ch=sky.svg" is.
    const std::string site = "--site=x";
    // clang-format off
    const Case cases[] = {
        {{}, Run, ""},
        {{"--help"}, Help, ""},
        {{"-h"}, Help, ""},
        {{"--version"}, Version, ""},
        {{"-V"}, Version, ""},
        {{"--bogus"}, UsageError, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, UsageError, "unrecognized option '--bogus=1'"},
        {{"--HELP"}, UsageError, "unrecognized option '--HELP'"},
        {{"--help="}, UsageError, "option '--help' doesn't allow an argument"},
        {{"--print=yes"}, UsageError, "option '--print' doesn't allow an argument"},
        {{"--versio"}, Version, ""},
        {{"--he"}, Help, ""},
        {{"--h"}, UsageError, "option '--h' is ambiguous; possibilities: '--help' '--horizon'"},
        {{"--v"}, UsageError,
         "option '--v' is ambiguous; possibilities: '--version' '--variation'"},
        {{"--l=1", site}, UsageError,
         "option '--l=1' is ambiguous; possibilities: '--latitude' '--longitude'"},
        {{"--\x1b]0;PWNED\a"}, UsageError, "unrecognized option '--\\e]0;PWNED\\x07'"},
        {{"--bad\\name=\x1b[2J"}, UsageError, "unrecognized option '--bad\\\\name=\\e[2J'"},
        {{"--print=\x1b[2J"}, UsageError, "option '--print' doesn't allow an argument"},
        {{"--l\u009b"}, UsageError, "unrecognized option '--l\\xC2\\x9B'"},
        {{"-\x1b"}, UsageError, "invalid option -- '\\e'"},
        {{"-x"}, UsageError, "invalid option -- 'x'"},
        {{"-hx"}, UsageError, "invalid option -- 'x'"},
        {{""}, UsageError, "extra operand ''"},
        {{"-"}, UsageError, "extra operand '-'"},
        {{"--"}, Run, ""},
        {{"--", "--help"}, UsageError, "extra operand '--help'"},
        {{"a\x1b[2Jb"}, UsageError, "extra operand 'a\\e[2Jb'"},
        {{"Pittsburgh"}, UsageError, "extra operand 'Pittsburgh'"},
        {{"--help", "--version"}, UsageError, "option '--help' takes no other arguments"},
        {{"-hV"}, UsageError, "option '--help' takes no other arguments"},
        {{"--version", "extra"}, UsageError, "extra operand 'extra'"},
        {{"--site"}, UsageError, "option '--site' requires an argument"},
        {{"--format", "xml", site}, UsageError,
         "invalid argument 'xml' for '--format' (text, csv or json)"},
        {{"--format=csv2", site}, UsageError,
         "invalid argument 'csv2' for '--format' (text, csv or json)"},
        {{"--lat"}, UsageError, "option '--latitude' requires an argument"},
        {{site, "--latitude=1,2", "--longitude=3,4", "--variation=0", "--chart"}, UsageError,
         "option '--chart' requires an argument"},
        {{site, "--chart-view=round"}, UsageError,
         "invalid argument 'round' for '--chart-view' (polar or strip)"},
        {{"--ch=sky.svg", site}, UsageError,
         "option '--ch=sky.svg' is ambiguous; possibilities: '--chart' '--chart-view'"},
        {{"--chart=sky.svg"}, UsageError,
         "missing option '--site' (the site needs --site, --latitude, --longitude and --variation)"},
        {{"--print"}, UsageError,
         "missing option '--site' (the site needs --site, --latitude, --longitude and --variation)"},
        {{site, "--latitude=1,2", "--longitude=3,4"}, UsageError,
         "missing option '--variation' (the site needs --site, --latitude, --longitude and "
         "--variation)"},
        {{site, "--latitude=1,2", "--longitude=3,4", "--variation=0", "--help"}, UsageError,
         "option '--help' takes no other arguments"},
        {{site, "--latitude=1,2", "--longitude=3,4", "--variation=0", "extra"}, UsageError,
         "extra operand 'extra'"},
        {{site, "--latitude=1,2", "--longitude=3,4", "--variation=0"}, Table, ""},
        {{"--lat=1", "--lon", "2", "--va=0", "--si", "x", "--pr", "--fo=csv"}, Table, ""},
        {{site, "--latitude=1,2", "--", "--longitude=3,4", "--variation=0"}, UsageError,
         "extra operand '--longitude=3,4'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.action, c.expected) << "arguments:" << Shown(c.arguments);
        // Compared for every row: an action other than UsageError must leave the message empty.
        EXPECT_EQ(line.error, c.error) << "arguments:" << Shown(c.arguments);
    }
}

TEST(CommandLineTest, SiteOptionsTakeTheirValueAttachedOrNextWhateverItLooksLike) {
    // The first --site takes the word "--latitude" as its value, and only the second "--latitude"
    // is the option. Were the first read as an option, "-33,30" would not end up as the latitude.
    // "--variation=a=b" is split at its first equals sign, and "-sky.png" is a value in spite of
    // its dash.
    const CommandLine line =
        Parse({"--site", "--latitude", "--latitude", "-33,30", "--longitude=", "--variation=a=b",
               "--format", "csv", "--print", "--format=json", "--site=Lima, Peru", "--chart",
               "-sky.png", "--chart-v", "Polar"});
    ASSERT_EQ(line.action, CommandLineAction::Table) << line.error;
    EXPECT_EQ(line.table.site, "Lima, Peru") << "the last one counts";
    EXPECT_EQ(line.table.latitude, "-33,30");
    EXPECT_EQ(line.table.longitude, "") << "an empty value is a value (and malformed later)";
    EXPECT_EQ(line.table.variation, "a=b");
    EXPECT_EQ(line.table.format, TableFormat::Json);
    EXPECT_TRUE(line.table.print);
    EXPECT_EQ(line.table.chart, "-sky.png") << "its ending is checked where the chart is made";
    EXPECT_EQ(line.table.chartView, ChartViewChoice::Polar);

    // Each value stands in the next argument here, and the options left out show their defaults:
    // text format, no printing, and chart, view and date unset.
    const CommandLine plain =
        Parse({"--site", "x", "--latitude", "40,30", "--longitude", "79,55", "--variation", "6.5"});
    ASSERT_EQ(plain.action, CommandLineAction::Table);
    EXPECT_EQ(plain.table.format, TableFormat::Text);
    EXPECT_FALSE(plain.table.print);
    EXPECT_FALSE(plain.table.chart);
    EXPECT_FALSE(plain.table.chartView);
    EXPECT_FALSE(plain.table.date);
    EXPECT_TRUE(plain.table.satellites.empty());

    // Repeated options differ: a second --date replaces the first, while each --satellite is
    // added. B comes before A to show that the order typed is kept and not sorted.
    const CommandLine model =
        Parse({"--site=x", "--latitude=40,30", "--longitude=79,55", "--variation=wmm", "--date",
               "2026-01-01", "--satellite", "B=101", "--date=2027-02-03", "--satellite=A=97W"});
    ASSERT_EQ(model.action, CommandLineAction::Table) << model.error;
    EXPECT_EQ(model.table.variation, "wmm");
    EXPECT_EQ(model.table.date, "2027-02-03") << "the last one counts";
    EXPECT_EQ(model.table.satellites, (std::vector<std::string>{"B=101", "A=97W"}))
        << "every one counts, in order";
}

TEST(CommandLineTest, FormatNamesInAnyCaseAndOperandsAnywhere) {
    const struct {
        const char* value;
        TableFormat format;
    } cases[] = {{"text", TableFormat::Text},
                 {"CSV", TableFormat::Csv},
                 {"Json", TableFormat::Json},
                 {"tExT", TableFormat::Text}};
    // "csv" goes first so that the second --format has to take effect. Text is the default, so
    // without it the "text" rows would pass even if the option were ignored.
    for (const auto& c : cases) {
        const CommandLine line = Parse({"--format", "csv", "--format", c.value, "--site=x",
                                        "--latitude=1", "--longitude=2", "--variation=3"});
        ASSERT_EQ(line.action, CommandLineAction::Table) << c.value << ": " << line.error;
        EXPECT_EQ(line.table.format, c.format) << c.value;
    }
    // An operand between options is found and refused, as GNU tools find it.
    const CommandLine operand = Parse({"--site=x", "extra", "--bogus"});
    // The unknown option stands after the operand and is still the fault reported, so reading does
    // not stop at the first operand.
    EXPECT_EQ(operand.error, "unrecognized option '--bogus'") << "the options are read first";
    const CommandLine later = Parse({"--site=x", "extra", "--latitude=1"});
    // With no bad option, the operand is reported ahead of the missing --longitude and
    // --variation.
    EXPECT_EQ(later.error, "extra operand 'extra'");
    // A second command line in the same process is read afresh.
    EXPECT_EQ(Parse({"--help"}).action, CommandLineAction::Help);
}

// Control characters and bytes that are not valid UTF-8 are shown as escapes, while printable
// UTF-8 passes unchanged. U+009B is valid UTF-8, the bytes C2 9B, but a control character, so both
// bytes are escaped. "cut" ends in two bytes of a three-byte character. A backslash is doubled, so
// that a typed one cannot be mistaken for the start of an escape. The "nul" row gives its length
// because a plain literal would end at the zero byte.
TEST(CommandLineTest, AValueInAMessageShowsWhatATerminalWouldActOnAsEscapes) {
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"plain", "'plain'"},
        {"", "''"},
        {"A\fB", "'A\\fB'"},
        {"\t\n\r", "'\\t\\n\\r'"},
        {"\x1b@", "'\\e@'"},
        {std::string("nul\0", 4), "'nul\\x00'"},
        {"del\x7f", "'del\\x7F'"},
        {"back\\slash", "'back\\\\slash'"},
        {"Montr\u00e9al \u6771\u4eac", "'Montr\u00e9al \u6771\u4eac'"},
        {"csi\u009b2J", "'csi\\xC2\\x9B2J'"},
        {"latin\xe9", "'latin\\xE9'"},
        {"cut\xe6\x9d", "'cut\\xE6\\x9D'"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedArgument(c.value), c.shown) << c.shown;
    EXPECT_EQ(InvalidArgument("--latitude", "95"), "invalid argument '95' for '--latitude'");
    // A reason, when there is one, follows the option name after a colon.
    EXPECT_EQ(InvalidArgument("--latitude", "95", "beyond 90 degrees"),
              "invalid argument '95' for '--latitude': beyond 90 degrees");
}

// A program can be started with an empty argument vector, without even its own name, so the parser
// must not read argv[0] before it looks at the count.
TEST(CommandLineTest, NoArgumentVectorAtAllRuns) {
    EXPECT_EQ(ParseCommandLine(0, nullptr).action, CommandLineAction::Run);
}

TEST(CommandLineTest, VersionComesFromTheBuildAndNamesTheLicence) {
    const std::string text{VersionText()};
    // rfind from position 0 finds a match only at the very start, so this tests the first line as
    // a prefix.
    EXPECT_EQ(text.rfind(std::string("vorn ") + VORN_VERSION + "\n", 0), 0u) << text;
    // A project version has the form MAJOR.MINOR.PATCH.
    const std::string version = VORN_VERSION;
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_NE(text.find("License MIT"), std::string::npos) << text;
    EXPECT_NE(text.find("NO WARRANTY"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLineTest, UsageErrorPointsToTheHelp) {
    EXPECT_EQ(UsageErrorText("unrecognized option '--bogus'"),
              "vorn: unrecognized option '--bogus'\n"
              "Try 'vorn --help' for more information.\n");
}

// The help's list of options ("  -h, --help ...", "  --site NAME ...") and
// the command line's own table name the same options, letters and values,
// and the parser reads each as the table says.
TEST(CommandLineTest, TheHelpListsExactlyTheOptionsTheCommandLineReads) {
    const std::string help{UsageText()};
    EXPECT_EQ(help.rfind("Usage: vorn", 0), 0u) << "the help opens with the usage line";
    EXPECT_EQ(help.back(), '\n');

    using Spelling = std::tuple<std::string, char, bool>;
    std::set<Spelling> listed;
    // Two blanks, an optional letter, the long name, an optional value in capitals, then two
    // blanks or the end of the line. "  -h, --help" gives help, 'h' and no value; "  --site NAME"
    // gives site, no letter and a value. Lines of another shape are passed over, so an option set
    // out differently in the help would be missing from the set and fail the comparison.
    static const std::regex optionLine(
        "^  (?:-([A-Za-z]), )?--([a-z-]+)(?: ([A-Z][A-Z=|.-]*))?(?: {2,}|$)");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, optionLine)) continue;
        // No letter becomes a zero character, as in the table's own entries, so the two sets can
        // be compared directly.
        const char letter = m[1].matched ? m[1].str()[0] : '\0';
        listed.insert({m[2].str(), letter, m[3].matched});
    }
    std::set<Spelling> known;
    for (const OptionSpelling& option : KnownOptions()) {
        known.insert({std::string(option.name), option.letter, option.takesValue});

        const std::string name = "--" + std::string(option.name);
        // The bare name is the last argument, so an option that needs a value has none to take.
        const CommandLine bare = Parse({name});
        const CommandLine withValue = Parse({name + "=x"});
        if (option.takesValue) {
            EXPECT_EQ(bare.error, "option '" + name + "' requires an argument");
            // "x" need not be a good value, and the site options are missing too, so an error is
            // expected here; it must only not be that the name is unknown.
            EXPECT_EQ(withValue.error.find("unrecognized"), std::string::npos) << withValue.error;
        } else {
            EXPECT_EQ(withValue.error, "option '" + name + "' doesn't allow an argument");
        }
        if (option.letter != 0) {
            // The braces make a string of two characters, the dash and the letter; with
            // parentheses it would be a count and a fill character.
            EXPECT_EQ(Parse({std::string{'-', option.letter}}).action, Parse({name}).action)
                << option.letter;
        }
    }
    // Equality works both ways: an option in the help but not in the table fails, and so does one
    // in the table but not in the help.
    EXPECT_EQ(listed, known);
    EXPECT_EQ(known.size(), KnownOptions().size()) << "no option twice in the table";

    // What the help tells of the values and the environment, beyond the options.
    for (const char* word : {"wmm", "WMM2025", "2029-12-31", "csv", "json", "VORN_PRINTER",
                             "VORN_PRINTER_CHARSET", "/dev/lp0", "NO_COLOR"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace vorn
