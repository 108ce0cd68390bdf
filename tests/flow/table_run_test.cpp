// Runs of the built program with the site given as options, against the
// dialogue's runs for the same answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunVorn;
using test::TempPath;

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos;
         at = next + end.size()) {
        lines.push_back(text.substr(at, next - at));
    }
    return lines;
}

std::vector<std::string> Words(const std::string& text, char separator = ' ') {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; std::getline(in, word, separator);) {
        if (!word.empty() || separator != ' ') words.push_back(word);
    }
    return words;
}

std::vector<std::string> SiteArguments(const std::string& city, const std::string& latitude,
                                       const std::string& longitude, const std::string& variation) {
    return {"--site",      city,      "--latitude=" + latitude,
            "--longitude", longitude, "--variation=" + variation};
}

// An angle of whole degrees and minutes (the minutes carrying the degrees'
// sign) as a script might write it: signed, or with its hemisphere letter in
// either case; the dialogue gets the signed form.
std::string Spelled(int degrees, int minutes, const char* letters, int how) {
    const bool negative = degrees < 0 || minutes < 0;
    const std::string magnitude =
        std::to_string(std::abs(degrees)) + "," + std::to_string(std::abs(minutes));
    switch (how % 4) {
        case 0:
            return (negative ? "-" : "") + std::to_string(std::abs(degrees)) + "," +
                   (negative && minutes != 0 ? "-" : "") + std::to_string(std::abs(minutes));
        case 1: return magnitude + letters[negative ? 1 : 0];
        case 2: return magnitude + static_cast<char>(letters[negative ? 1 : 0] + 'a' - 'A');
        default:
            return (negative ? "-" : "+") + magnitude.substr(0, magnitude.find(',')) + "," +
                   (negative ? "-" : "+") + std::to_string(std::abs(minutes));
    }
}

double Radians(double degrees) { return degrees * 3.141592653589793 / 180.0; }
double Degrees(double radians) { return radians * 180.0 / 3.141592653589793; }

// Over the whole globe: the CSV's elevation is the dialogue's redirected
// transcript value digit for digit, and its magnetic azimuth the
// transcript's brought into 0 up to 360, for sites given in signed and
// hemisphere forms; the true azimuth is the bearing, the magnetic one the
// bearing plus the variation, the skew atan(sin dW / tan latitude) and the
// elevation the geometric one, each within 0.011; longitudes east in -180
// up to 180; every row names its site; the text format is the transcript's
// heading and rows themselves.
TEST(TableRunTest, CommandLineTableEqualsTheDialoguesForRandomSites) {
    std::mt19937 random(200);
    std::uniform_int_distribution<int> latitudeDegrees(-89, 89), longitudeDegrees(-359, 359),
        minutes(0, 59), tenths(-250, 250), spelling(0, 3);
    for (int i = 0; i < 200; ++i) {
        // One draw per statement, so every compiler draws the same sites.
        const int latitudeDegree = latitudeDegrees(random);
        int latitudeMinute = minutes(random);
        const int longitudeDegree = longitudeDegrees(random);
        int longitudeMinute = minutes(random);
        const int variation = tenths(random);
        if (latitudeDegree == 0 && latitudeMinute == 0) latitudeMinute = 1;  // 0 divides by zero
        if (latitudeDegree < 0) latitudeMinute = -latitudeMinute;
        if (longitudeDegree < 0) longitudeMinute = -longitudeMinute;
        const int latitudeHow = spelling(random), longitudeHow = spelling(random);
        const std::string dialogueLatitude =
            std::to_string(latitudeDegree) + "," + std::to_string(latitudeMinute);
        const std::string dialogueLongitude =
            std::to_string(longitudeDegree) + "," + std::to_string(longitudeMinute);
        std::string spelledVariation = variation < 0 ? "-" : "";
        spelledVariation += std::to_string(std::abs(variation) / 10);
        spelledVariation += ".";
        spelledVariation += std::to_string(std::abs(variation) % 10);
        const std::string latitude = Spelled(latitudeDegree, latitudeMinute, "NS", latitudeHow);
        const std::string longitude = Spelled(longitudeDegree, longitudeMinute, "WE", longitudeHow);
        const std::string city = "Site " + std::to_string(i);
        SCOPED_TRACE(latitude + " / " + longitude + " / " + spelledVariation);

        const auto dialogue = RunVorn(city + "\n" + dialogueLatitude + "\n" + dialogueLongitude +
                                      "\n" + spelledVariation + "\nn\n");
        ASSERT_EQ(dialogue.exitStatus, 0) << dialogue.out;
        const std::size_t heading = dialogue.out.find(
            "      Calculations for the Location of Geosynchronous KU Satellite over");
        const std::size_t question = dialogue.out.find("Would you like a printout");
        ASSERT_NE(heading, std::string::npos);
        const std::vector<std::string> screenLines =
            Lines(dialogue.out.substr(heading, question - heading), "\r\n");
        ASSERT_EQ(screenLines.size(), 31u);

        auto arguments = SiteArguments(city, latitude, longitude, spelledVariation);
        arguments.insert(arguments.end(), {"--format", "csv"});
        const auto csv = RunVorn("", {}, arguments);
        ASSERT_EQ(csv.exitStatus, 0) << csv.err;
        EXPECT_EQ(csv.err, "");
        const std::vector<std::string> csvLines = Lines(csv.out, "\n");
        ASSERT_EQ(csvLines.size(), 22u);
        const double lat = latitudeDegree + latitudeMinute / 60.0;
        const double lon = longitudeDegree + longitudeMinute / 60.0;
        for (int row = 0; row < 21; ++row) {
            const std::vector<std::string> shown = Words(screenLines[10 + row].substr(20));
            const std::vector<std::string> fields = Words(csvLines[1 + row], ',');
            ASSERT_EQ(shown.size(), 3u) << screenLines[10 + row];
            ASSERT_EQ(fields.size(), 10u) << csvLines[1 + row];
            EXPECT_EQ(screenLines[10 + row].substr(0, 20).find(fields[0]), 0u);
            EXPECT_EQ(fields[2], shown[1]) << "elevation, row " << row;
            const auto hundredths = [](const std::string& text) {
                return std::llround(std::stod(text) * 100.0);
            };
            EXPECT_EQ(hundredths(fields[4]), ((hundredths(shown[2]) % 36000) + 36000) % 36000)
                << "magnetic azimuth " << fields[4] << ", shown " << shown[2] << ", row " << row;
            EXPECT_EQ(fields[6], city);
            EXPECT_NEAR(std::stod(fields[7]), lat, 0.005);
            const double siteEast = std::stod(fields[8]);
            EXPECT_NEAR(std::remainder(siteEast + lon, 360.0), 0.0, 0.005);
            EXPECT_TRUE(siteEast > -180.0 && siteEast <= 180.0) << fields[8];
            const std::string declination =
                (variation > 0 ? "-" : "") + spelledVariation.substr(variation < 0) + "0";
            EXPECT_EQ(fields[9], declination);

            const double slotEast = std::stod(fields[1]);
            EXPECT_TRUE(slotEast > -180.0 && slotEast <= 180.0) << fields[1];
            const double east = Radians(lon + slotEast), west = -east;
            const double bearing =
                Degrees(std::atan2(std::sin(east), -std::sin(Radians(lat)) * std::cos(east)));
            for (const int column : {3, 4}) {
                const double azimuth = std::stod(fields[column]);
                const double expected = bearing + (column == 4 ? variation / 10.0 : 0.0);
                EXPECT_NEAR(std::remainder(azimuth - expected, 360.0), 0.0, 0.011)
                    << "azimuth " << column << ", row " << row;
                EXPECT_TRUE(azimuth >= 0.0 && azimuth < 360.0) << fields[column];
            }
            const double skew = Degrees(std::atan(std::sin(west) / std::tan(Radians(lat))));
            EXPECT_NEAR(std::stod(fields[5]), skew, 0.011) << "skew, row " << row;
            const double central = std::cos(Radians(lat)) * std::cos(west);
            const double elevation = Degrees(
                std::atan2(central - 1.0 / 6.616666666, std::sqrt(1.0 - central * central)));
            EXPECT_NEAR(std::stod(fields[2]), elevation, 0.011) << "elevation, row " << row;
        }

        if (i % 20 == 0) {
            const auto text =
                RunVorn("", {}, SiteArguments(city, latitude, longitude, spelledVariation));
            std::string expected;
            for (const std::string& line : screenLines) expected += line + "\n";
            EXPECT_EQ(text.out, expected);
            EXPECT_EQ(text.exitStatus, 0);
        }
    }
}

TEST(TableRunTest, PrintSendsTheDialoguesReport) {
    const std::string printer = TempPath("table.prn");
    unlink(printer.c_str());
    auto arguments = SiteArguments("Pittsburgh", "40,30", "79,55", "6.5");
    arguments.insert(arguments.end(), {"--print", "--format=json"});
    const auto run = RunVorn("", {{"VORN_PRINTER", printer}}, arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, testing::StartsWith("{"));
    EXPECT_EQ(ReadFile(printer), ReadFile(std::string(VORN_TEST_DATA) + "/pittsburgh.prn"));
    unlink(printer.c_str());

    // Without --print nothing is printed.
    const auto quiet =
        RunVorn("", {{"VORN_PRINTER", printer}}, SiteArguments("P", "40,30", "79,55", "6.5"));
    EXPECT_EQ(quiet.exitStatus, 0);
    EXPECT_NE(access(printer.c_str(), F_OK), 0);
}

// The printed report holds the name in the printer's character set, as the
// dialogue's does for the same answer: in a UTF-8 locale the name is read as
// UTF-8, as typed or piped answers are; in the C locale its bytes are codes.
TEST(TableRunTest, PrintedNameIsInThePrintersCharacterSet) {
    const std::string printer = TempPath("name.prn");
    const std::string name = "Montr\u00e9al";
    for (const char* locale : {"C.UTF-8", "C"}) {
        for (const char* charset : {"", "UTF-8"}) {
            SCOPED_TRACE(std::string(locale) + " " + charset);
            const std::vector<std::pair<std::string, std::string>> env = {
                {"LC_ALL", locale}, {"VORN_PRINTER", printer}, {"VORN_PRINTER_CHARSET", charset}};
            unlink(printer.c_str());
            const auto dialogue = RunVorn(name + "\n45,30\n73,35\n-14\ny\n", env);
            ASSERT_EQ(dialogue.exitStatus, 0) << dialogue.err;
            const std::string dialoguePrinted = ReadFile(printer);
            unlink(printer.c_str());
            auto arguments = SiteArguments(name, "45,30", "73,35", "-14");
            arguments.push_back("--print");
            const auto table = RunVorn("", env, arguments);
            ASSERT_EQ(table.exitStatus, 0) << table.err;
            EXPECT_EQ(ReadFile(printer), dialoguePrinted);
            EXPECT_THAT(table.out, testing::HasSubstr("for the city of   " + name + "\n"));
        }
    }
    unlink(printer.c_str());
}

// A failure's one-line report goes to standard error, and the exit status
// is its code. Where the statement is the same as in the dialogue (the
// engine under the printed report, the printer), so is the report.
TEST(TableRunTest, FailuresReportOnStandardErrorWithTheirCode) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string dialogueInput;  // the same failure in the dialogue, or empty
        std::string printer;
        int status;
        std::string message;
        bool tableWritten;
    } cases[] = {
        // The table has its figures there, the printed report the dialogue's.
        {"latitude 0, printed", SiteArguments("X", "0,0", "79,55", "0"), "x\n0,0\n79,55\n0\n",
         "/dev/null", 11, "Division by zero", true},
        {"on the equator under a slot, printed", SiteArguments("X", "0,0", "69,0", "0"),
         "x\n0,0\n69,0\n0\n", "/dev/null", 11, "Division by zero", true},
        {"out of paper", SiteArguments("X", "40,30", "79,55", "6.5"), "x\n40,30\n79,55\n6.5\ny\n",
         "/dev/full", 27, "Out of paper", true},
        {"no printer", SiteArguments("X", "40,30", "79,55", "6.5"), "x\n40,30\n79,55\n6.5\ny\n",
         "/nonexistent-vorn-dir/printer", 68, "Device unavailable", true},
        {"failing command", SiteArguments("X", "40,30", "79,55", "6.5"),
         "x\n40,30\n79,55\n6.5\ny\n", "|cat >/dev/null; false", 57, "Device I/O error", true},
        // Seen at a write or at the close, as it happens: the same address.
        {"command that ends at once", SiteArguments("X", "40,30", "79,55", "6.5"),
         "x\n40,30\n79,55\n6.5\ny\n", "|exit 3", 57, "Device I/O error", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> env;
        auto arguments = c.arguments;
        if (!c.printer.empty()) {
            env.emplace_back("VORN_PRINTER", c.printer);
            arguments.push_back("--print");
        }
        const auto run = RunVorn("", env, arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_THAT(run.err,
                    testing::MatchesRegex(
                        c.message + " in module VORN     at address [0-9A-F]{4}:[0-9A-F]{4}\n"));
        EXPECT_EQ(run.out.find("ASC 1") != std::string::npos, c.tableWritten) << run.out;
        if (!c.tableWritten) {
            EXPECT_EQ(run.out, "");
        }
        if (!c.dialogueInput.empty()) {
            const auto dialogue = RunVorn(c.dialogueInput, env);
            EXPECT_EQ(dialogue.exitStatus, c.status);
            EXPECT_THAT(dialogue.out,
                        testing::EndsWith("\r\n" + run.err.substr(0, run.err.size() - 1) + "\r\n"));
        }
    }
}

// With the site as options there is no screen to keep clear: a print
// command's own words come on standard error as it writes them, before the
// failure report that follows from them. A printer character set is looked
// at only with --print.
TEST(TableRunTest, ThePrintersOwnWordsComeFirstOnStandardError) {
    const std::string report = " in module VORN     at address [0-9A-F]{4}:[0-9A-F]{4}\n";
    const struct {
        std::string printer;
        std::string charset;
        bool print;
        int status;
        std::string err;  // a pattern
    } cases[] = {
        {"|echo request id is q-1; cat > /dev/null", "", true, 0, "request id is q-1\n"},
        {"|echo 'lp: The printer or class does not exist.' >&2; exit 1", "", true, 57,
         "lp: The printer or class does not exist\\.\nDevice I/O error" + report},
        {"/dev/null", "latin-one", true, 68,
         "vorn: VORN_PRINTER_CHARSET='latin-one' is not a character set vorn can print in;.*\n"
         "Device unavailable" +
             report},
        {"/dev/null", "latin-one", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer + " " + c.charset);
        auto arguments = SiteArguments("X", "40,30", "79,55", "6.5");
        if (c.print) arguments.push_back("--print");
        const auto run = RunVorn(
            "", {{"VORN_PRINTER", c.printer}, {"VORN_PRINTER_CHARSET", c.charset}}, arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_THAT(run.err, testing::MatchesRegex(c.err));
        EXPECT_THAT(run.out, testing::HasSubstr("ASC 1"));
        EXPECT_EQ(run.out.find("request id"), std::string::npos);
    }
}

TEST(TableRunTest, AMissingOrMalformedValueIsNamedWithStatus2) {
    const struct {
        std::vector<std::string> arguments;
        std::string named;
        // clang-format off
    } cases[] = {
        {{"--latitude", "40,30", "--longitude", "79,55", "--variation", "6.5"}, "'--site'"},
        {{"--site", "x", "--longitude", "79,55", "--variation", "6.5"}, "'--latitude'"},
        {{"--site", "x", "--latitude", "40,30", "--variation", "6.5", "--format", "csv"}, "'--longitude'"},
        {{"--site", "x", "--latitude", "40,30", "--longitude", "79,55", "--print"}, "'--variation'"},
        {SiteArguments("x", "95,75", "79,55", "6.5"), "'95,75' for '--latitude': minutes of 60"},
        {SiteArguments("x", "40,30", "79 55", "6.5"), "'79 55' for '--longitude'"},
        {SiteArguments("x", "40,30", "2E11,0", "6.5"), "'2E11,0' for '--longitude'"},
        {SiteArguments("x", "40,30", "79,55", "6,5"), "'6,5' for '--variation'"},
        {SiteArguments("x", "40,30", "79,55", "15E1"), "'15E1' for '--variation'"},
        {SiteArguments("A\fB", "40,30", "79,55", "6.5"), "'A\\fB' for '--site'"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto run = RunVorn("", {}, c.arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.named;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, testing::HasSubstr(c.named));
        EXPECT_THAT(run.err, testing::StartsWith("vorn: "));
        EXPECT_THAT(run.err, testing::EndsWith("\nTry 'vorn --help' for more information.\n"));
    }
}

// Runs the program as a shell starts it in the foreground, with the signals
// below at their defaults (RunVorn's children inherit its ignored SIGPIPE),
// standard output on `output` and files limited to `fileLimit` bytes; calls
// `during` with its process id while it runs; gives the exit status (128 + n
// for a signal) and standard error.
std::pair<int, std::string> RunAsFromAShell(const std::vector<std::string>& args, int output,
                                            const std::string& printer, rlim_t fileLimit,
                                            const std::function<void(pid_t)>& during = {}) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return {-1, "pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        for (const int signo : {SIGPIPE, SIGXFSZ, SIGINT, SIGHUP, SIGTERM}) signal(signo, SIG_DFL);
        setsid();
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(output, 1);
        dup2(err[1], 2);
        setenv("VORN_PRINTER", printer.c_str(), 1);
        unsetenv("VORN_PRINTER_CHARSET");
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> argv{const_cast<char*>(VORN_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(60);
        execv(VORN_BINARY, argv.data());
        _exit(127);
    }
    close(err[1]);
    if (during) during(pid);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

// A write to a reader that has gone, or past the file size limit, fails and
// is reported as in the dialogue; neither signal ends the run.
TEST(TableRunTest, AFailedWriteIsReportedNotKilledBySignal) {
    const auto arguments = SiteArguments("Pittsburgh", "40,30", "79,55", "6.5");
    int gone[2];
    ASSERT_EQ(pipe2(gone, O_CLOEXEC), 0);
    close(gone[0]);
    const auto [closedStatus, closedErr] = RunAsFromAShell(arguments, gone[1], "", RLIM_INFINITY);
    close(gone[1]);
    EXPECT_EQ(closedStatus, 1);
    EXPECT_EQ(closedErr, "vorn: write error: Broken pipe\n");

    // The report stops where the file did, as on a printer out of paper.
    const std::string printer = TempPath("limited.prn");
    unlink(printer.c_str());
    auto printing = arguments;
    printing.push_back("--print");
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto [limitStatus, limitErr] = RunAsFromAShell(printing, null, printer, 1024);
    close(null);
    EXPECT_EQ(limitStatus, 27);
    EXPECT_THAT(limitErr,
                testing::MatchesRegex(
                    "Out of paper in module VORN     at address [0-9A-F]{4}:[0-9A-F]{4}\n"));
    EXPECT_EQ(ReadFile(printer),
              ReadFile(std::string(VORN_TEST_DATA) + "/pittsburgh.prn").substr(0, 1024));
    unlink(printer.c_str());
}

// Whether a process has ended: gone, or a zombie its new parent has not
// reaped yet.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A signal that ends a run printing with --print ends its print command first,
// as in the dialogue, so no process of the run outlives it; so does Ctrl-C
// (SIGINT), which ends a run without questions at once.
TEST(TableRunTest, ASignalEndingEndsThePrintCommandToo) {
    auto arguments = SiteArguments("Pittsburgh", "40,30", "79,55", "6.5");
    arguments.push_back("--print");
    const std::string mark = TempPath("command.pid");
    for (const auto& [signo, expected] : {std::pair{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}}) {
        SCOPED_TRACE(signo);
        unlink(mark.c_str());
        pid_t command = -1;
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const auto [status, err] =
            RunAsFromAShell(arguments, null,
                            // its output elsewhere, so that a command left running shows as
                            // such rather than holding the run's standard error open
                            "|echo $$ >" + mark + "; exec sleep 60 >/dev/null 2>&1", RLIM_INFINITY,
                            [&, signo = signo](pid_t vorn) {
                                for (int i = 0; i < 1000 && command <= 0; ++i) {
                                    usleep(10'000);
                                    std::ifstream(mark) >> command;
                                }
                                kill(vorn, signo);
                            });
        close(null);
        EXPECT_EQ(status, expected) << err;
        ASSERT_GT(command, 0);
        bool ended = false;
        for (int i = 0; i < 300 && !(ended = Ended(command)); ++i) usleep(10'000);
        EXPECT_TRUE(ended) << "the print command " << command << " outlived the run";
        if (!ended) kill(command, SIGKILL);
    }
    unlink(mark.c_str());
}

// The reports of the dialogue's two sums give the addresses of their own
// statements.
TEST(TableRunTest, TheDialoguesConversionReportsGiveTheirOwnAddresses) {
    const auto longitude = RunVorn("x\n40,0\n3.4E+38,3E+38\n");
    EXPECT_THAT(longitude.out,
                testing::EndsWith("Overflow in module VORN     at address 01A0:0031\r\n"));
    const auto latitude = RunVorn("x\n3.4E+38,3E+38\n79,55\n");
    EXPECT_THAT(latitude.out,
                testing::EndsWith("Overflow in module VORN     at address 01A0:0034\r\n"));
}

}  // namespace
}  // namespace vorn
