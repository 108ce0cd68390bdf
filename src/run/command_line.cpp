/*
 * Turns the program's arguments into a CommandLine and supplies the texts and exit statuses of the
 * runs that end early. ParseCommandLine walks the arguments in order; the long and short readers
 * recognise an option and hand it to Apply, which stores it in one shared Reading. The first fault
 * is the one reported, and the checks that need the whole command line wait until the walk is
 * over. Apart from the format, values are kept as the text typed, so a bad latitude or date is not
 * noticed here.
 */
#include "run/command_line.hpp"

#include <cerrno>
#include <string>

#include "process/standard_streams.hpp"

#ifndef VORN_VERSION
#error "VORN_VERSION must be defined by the build"
#endif

namespace vorn {
namespace {

// Each value needs a row in kOptions and a case in Apply. Apply's switch has no default, so an
// option without a case would store nothing and still count as asking for the table.
enum class Option {
    Help,
    Version,
    Site,
    Latitude,
    Longitude,
    Variation,
    Date,
    Satellite,
    Format,
    Print
};

struct OptionName {
    std::string_view name;
    Option option;
    bool takesValue;
};

// Names stand without their dashes and are matched whole and case-sensitively, so "--lat" is not
// taken for "--latitude". The short letters are not here; ReadShortOptions knows them itself.
constexpr OptionName kOptions[] = {
    {"help", Option::Help, false},          {"version", Option::Version, false},
    {"site", Option::Site, true},           {"latitude", Option::Latitude, true},
    {"longitude", Option::Longitude, true}, {"variation", Option::Variation, true},
    {"date", Option::Date, true},           {"satellite", Option::Satellite, true},
    {"format", Option::Format, true},       {"print", Option::Print, false},
};

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// What the arguments ask for, before the two that must stand alone are
// checked; `error` is set at the first fault.
struct Reading {
    CommandLine line;
    bool help = false;
    bool version = false;
    // Set by every option except help and version, so even "--print" alone makes the four site
    // options required.
    bool table = false;
    bool done = false;

    // Keeps the first fault: later calls change nothing, so callers may go on reading after a
    // failure without losing the message that explains it.
    void Fail(std::string why) {
        if (done) return;
        line.action = CommandLineAction::UsageError;
        line.error = std::move(why);
        done = true;
    }
};

// Help and version return early so that they don't mark the run as a table run. A repeated option
// replaces its earlier value, except that each --satellite adds a slot, in the order given.
void Apply(Reading& reading, Option option, std::string value) {
    TableOptions& table = reading.line.table;
    switch (option) {
        case Option::Help: reading.help = true; return;
        case Option::Version: reading.version = true; return;
        case Option::Site: table.site = std::move(value); break;
        case Option::Latitude: table.latitude = std::move(value); break;
        case Option::Longitude: table.longitude = std::move(value); break;
        case Option::Variation: table.variation = std::move(value); break;
        case Option::Date: table.date = std::move(value); break;
        case Option::Satellite: table.satellites.push_back(std::move(value)); break;
        case Option::Print: table.print = true; break;
        case Option::Format:
            if (value == "text") {
                table.format = TableFormat::Text;
            } else if (value == "csv") {
                table.format = TableFormat::Csv;
            } else if (value == "json") {
                table.format = TableFormat::Json;
            } else {
                reading.Fail("invalid argument " + Quoted(value) +
                             " for '--format' (text, csv or json)");
            }
            break;
    }
    reading.table = true;
}

// One "--name" or "--name=value" argument; a value that is not attached is
// the next argument, whatever it looks like (so "--latitude -33,30" works).
void ReadLongOption(Reading& reading, std::string_view argument, int& index, int argc,
                    char** argv) {
    // Only the first "=" splits: "--satellite=Galaxy 19=97W" gives the name "satellite" and the
    // value "Galaxy 19=97W". Without an "=", find gives npos and substr takes the whole body as
    // the name.
    const std::string_view body = argument.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    for (const OptionName& known : kOptions) {
        if (known.name != name) continue;
        // The two dashes and the name only, so "--help=x" is reported as '--help'.
        const std::string shown = Quoted(argument.substr(0, 2 + name.size()));
        if (!known.takesValue) {
            if (equals != std::string_view::npos) {
                return reading.Fail("option " + shown + " doesn't allow an argument");
            }
            return Apply(reading, known.option, {});
        }
        if (equals != std::string_view::npos) {
            return Apply(reading, known.option, std::string(body.substr(equals + 1)));
        }
        // The value would lie past the last argument, as when "--site" ends the command line.
        if (index + 1 >= argc || argv[index + 1] == nullptr) {
            return reading.Fail("option " + shown + " requires an argument");
        }
        // The index is the caller's own, so advancing it here keeps ParseCommandLine's loop from
        // reading the value again as an option.
        return Apply(reading, known.option, argv[++index]);
    }
    reading.Fail("unrecognized option " + Quoted(argument));
}

// "-h", "-V" or both run together.
void ReadShortOptions(Reading& reading, std::string_view argument) {
    // Letters before a bad one have already been applied, which does no harm: the fault is looked
    // at before the help and version flags are.
    for (const char letter : argument.substr(1)) {
        if (letter == 'h') {
            Apply(reading, Option::Help, {});
        } else if (letter == 'V') {
            Apply(reading, Option::Version, {});
        } else {
            return reading.Fail("invalid option -- " + Quoted(std::string_view(&letter, 1)));
        }
    }
}

// The first missing site option, in the order of the dialogue's questions.
std::optional<std::string_view> MissingSiteOption(const TableOptions& table) {
    // Tests whether the option was given, not what it holds: "--site=" counts as given, with an
    // empty name.
    if (!table.site) return "--site";
    if (!table.latitude) return "--latitude";
    if (!table.longitude) return "--longitude";
    if (!table.variation) return "--variation";
    return std::nullopt;
}

}  // namespace

// Starts at 1 to pass over the program's name. With no arguments neither flag group is set, and
// the action stays as CommandLine initialises it.
CommandLine ParseCommandLine(int argc, char** argv) {
    Reading reading;
    for (int index = 1; index < argc && argv != nullptr && argv[index] != nullptr; ++index) {
        const std::string_view argument = argv[index];
        // The size tests sort out the bare forms: "--" gets its own message below, while "-" and
        // an empty argument are reported as extra operands.
        if (argument.size() > 2 && argument.starts_with("--")) {
            ReadLongOption(reading, argument, index, argc, argv);
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "--") {
            ReadShortOptions(reading, argument);
        } else if (argument == "--") {
            // There is no operand, so nothing for "--" to end the options for.
            reading.Fail("unrecognized option '--'");
        } else {
            reading.Fail("extra operand " + Quoted(argument));
        }
    }
    // A fault in any argument comes before the checks below, so "--help --bogus" reports the
    // unknown option.
    if (reading.done) return reading.line;

    if (reading.help || reading.version) {
        const char* option = reading.help ? "'--help'" : "'--version'";
        // The count catches "--help --print" and also "--help --help". "-hV" is a single argument,
        // so it needs the second test, and the message then names '--help'.
        if (argc != 2 || (reading.help && reading.version)) {
            reading.Fail(std::string("option ") + option + " takes no other arguments");
        } else {
            reading.line.action =
                reading.help ? CommandLineAction::Help : CommandLineAction::Version;
        }
    } else if (reading.table) {
        if (const auto missing = MissingSiteOption(reading.line.table)) {
            reading.Fail("missing option " + Quoted(*missing) +
                         " (the site needs --site, --latitude, --longitude and --variation)");
        } else {
            reading.line.action = CommandLineAction::Table;
        }
    }
    return reading.line;
}

std::string UsageErrorText(std::string_view error) {
    std::string text = "vorn: ";
    text += error;
    text += "\nTry 'vorn --help' for more information.\n";
    return text;
}

// Gives 2 as the exit status, distinct from the 1 of a failed write in AnswerOnStandardOutput.
int ReportUsageError(std::string_view error) {
    WriteMessage(UsageErrorText(error));
    return 2;
}

// Written out by hand, not built from kOptions: a changed option, format or satellite count has to
// be changed here too.
std::string_view UsageText() {
    return "Usage: vorn\n"
           "  or:  vorn --site NAME --latitude D,M --longitude D,M --variation V|wmm\n"
           "            [--date YYYY-MM-DD] [--satellite NAME=LONGITUDE]...\n"
           "            [--format text|csv|json] [--print]\n"
           "  or:  vorn --help | --version\n"
           "\n"
           "Asks for a site (location name, latitude and longitude in degrees and\n"
           "minutes, north and west positive, and the magnetic variation, west\n"
           "positive) and shows the elevation and azimuth of 21 geostationary Ku-band\n"
           "satellites; on a \"Y\" or \"y\" to the last question it prints the report.\n"
           "Given the site as options, it writes the table to standard output\n"
           "instead, without the dialogue and without the screen.\n"
           "\n"
           "  --site NAME        the location's name, as it stands\n"
           "  --latitude D,M     degrees and minutes north, read as the dialogue reads them\n"
           "  --longitude D,M    degrees and minutes west\n"
           "  --variation V      the magnetic variation in degrees, added to each azimuth\n"
           "  --variation wmm    the variation from the World Magnetic Model (WMM2025, built\n"
           "                     in, valid 2025-01-01 to 2029-12-31; the main field only,\n"
           "                     no local anomalies): minus its declination at the site;\n"
           "                     a warning near the magnetic poles (horizontal field under\n"
           "                     6000 nT)\n"
           "  --date YYYY-MM-DD  the date for the model (default: today, UTC)\n"
           "  --satellite NAME=LONGITUDE\n"
           "                     a slot in place of the 21 built-in ones, degrees west or\n"
           "                     with W or E (\"Galaxy 19=97W\"); repeat for more, in order\n"
           "  --format FORMAT    text (the screen's heading and rows, the default), csv or\n"
           "                     json (with the LNB skew, clockwise positive as seen from\n"
           "                     behind the dish)\n"
           "  --print            also print the report, as the dialogue's \"Y\" does\n"
           "  -h, --help         show this text and exit\n"
           "  -V, --version      show the version and exit\n"
           "\n"
           "Environment:\n"
           "  VORN_PRINTER  where the report is printed: unset or empty for /dev/lp0,\n"
           "                a character device, a file (appended to), or |command\n"
           "  VORN_PRINTER_CHARSET\n"
           "                UTF-8 to print in UTF-8; unset or empty for code page 437\n"
           "  NO_COLOR      when set and not empty, the screen is used without colours\n"
           "\n"
           "See vorn(1) for the dialogue, the editing keys and the exit statuses.\n";
}

// VORN_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
std::string_view VersionText() {
    return "vorn " VORN_VERSION
           "\n"
           "License MIT: <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Gives the exit status: 0 once the text is written, 1 otherwise. errno is read directly after the
// failed write, before another call can change it.
int AnswerOnStandardOutput(std::string_view text) {
    if (WriteStandardOutput(text)) return 0;
    ReportWriteError(errno);
    return 1;
}

}  // namespace vorn
