#pragma once
// The command line, read as GNU tools read theirs. No argument runs the
// dialogue; --help and --version answer on standard output and end at once,
// before the terminal is touched; the site options compute the table without
// the dialogue and without the screen. Anything else is a usage error (2).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class CommandLineAction { Run, Help, Version, Table, UsageError };

enum class TableFormat { Text, Csv, Json };

// The sky chart's view, when one is asked for: the strip of azimuth across
// and elevation up, or the polar view.
enum class ChartViewChoice { Strip, Polar };

// The site and the output as the options give them; the values are checked
// and read where the table is made.
struct TableOptions {
    std::optional<std::string> site;
    std::optional<std::string> latitude;   // "D,M" or "D", a sign or N/S
    std::optional<std::string> longitude;  // "D,M" or "D", a sign or W/E
    std::optional<std::string> variation;  // "V", a sign or W/E; or "wmm", the magnetic model
    std::optional<std::string> date;       // "YYYY-MM-DD", the magnetic model's date
    std::vector<std::string> satellites;   // "NAME=LONGITUDE", or NAME with --elements
    std::vector<std::string> elements;     // files of element sets, "-" for standard input
    std::optional<std::string> time;       // "YYYY-MM-DDTHH:MM[:SS]Z", the moment of the angles
    TableFormat format = TableFormat::Text;
    bool print = false;
    std::optional<std::string> chart;  // the sky chart's file, also checked where it is made
    std::optional<ChartViewChoice> chartView;  // none: by the site's latitude
    // The signal's way: the dish, the sun and what stands in the way.
    std::optional<std::string> dish;        // the diameter, metres
    std::optional<std::string> frequency;   // GHz
    std::optional<std::string> dishOffset;  // the offset angle of an offset-fed dish, degrees
    bool motor = false;                     // a polar mount's motor angle and command
    bool sunOutages = false;                // the year's sun outages
    bool sunCompass = false;                // the sun at each satellite's azimuth on the day
    std::vector<std::string> obstacles;     // "FROM-TO:ELEVATION" each
    std::vector<std::string> horizons;      // horizon profiles' files
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    TableOptions table;  // for Table
    std::string error;   // for UsageError: what is wrong, without the program's name
};

// Read by getopt_long, with every GNU convention: a long option's value after
// "=" or as the next argument (whatever it looks like, so "--latitude -33"
// works), unique abbreviations, "--" ending the options, operands anywhere,
// and getopt's own messages for what it refuses. -h and -V are --help and
// --version, which stand alone. An option given twice counts with its last
// value, but for --satellite, --obstacle and --horizon, which add one each
// time. The first fault found is the one reported.
CommandLine ParseCommandLine(int argc, char** argv);

// A value as a message shows it: in single quotes, with anything a terminal
// would act on written as an escape (\t, \n, \f, \r, \e, or \xHH for the
// other control characters, C1 ones included, and for bytes that are not
// UTF-8) and a backslash doubled.
std::string QuotedArgument(std::string_view value);
// The same without the quotes: for a text that holds what was typed.
std::string EscapedText(std::string_view text);

// "invalid argument 'VALUE' for 'OPTION'" and, when given, ": " and why.
std::string InvalidArgument(std::string_view option, std::string_view value,
                            std::string_view why = {});

// The answer to a usage error on standard error: "vorn: " and the fault, then
// where to find help, each line ended.
std::string UsageErrorText(std::string_view error);

// Writes UsageErrorText on standard error; gives the exit status 2.
int ReportUsageError(std::string_view error);

// The usage text for --help, ending with a line end.
std::string_view UsageText();

// An option the command line reads: its long name, its short letter (0 for
// none), and whether it takes a value.
struct OptionSpelling {
    std::string_view name;
    char letter;
    bool takesValue;
};

// Every option the command line reads, in the order of its table.
std::vector<OptionSpelling> KnownOptions();

// "vorn " and the version of the build, then the licence, ending with a line end.
std::string_view VersionText();

// Writes the help or the version text on standard output; a write error is
// reported on standard error. Gives the exit status (0, or 1 on that error).
int AnswerOnStandardOutput(std::string_view text);

}  // namespace vorn
