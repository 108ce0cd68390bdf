// Whole runs of the built program with redirected standard input and output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <unistd.h>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunVorn;
using test::TempPath;

std::string DataFile(const std::string& name) {
    return ReadFile(std::string(VORN_TEST_DATA) + "/" + name);
}

std::string WithUnixLineEnds(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\r' ? '\n' : text[i]);
    }
    return out;
}

TEST(RunTest, PittsburghRunIsByteExactOnScreenAndPrinter) {
    const std::string input = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";
    for (const std::string& typed : {input, WithUnixLineEnds(input)}) {
        const std::string printer = TempPath("pittsburgh.prn");
        unlink(printer.c_str());
        const auto run = RunVorn(typed, {{"VORN_PRINTER", printer}});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, DataFile("pittsburgh.screen"));
        EXPECT_EQ(ReadFile(printer), DataFile("pittsburgh.prn"));
        EXPECT_EQ(run.err, "");
        unlink(printer.c_str());
    }
}

TEST(RunTest, OnlyExactlyYOrLowerYPrints) {
    const struct {
        const char* answer;
        bool prints;
    } cases[] = {{"y", true},    {"Y", true},  {"  y  ", true}, {"yes", false},
                 {"Yes", false}, {"n", false}, {"", false}};
    for (const auto& c : cases) {
        const std::string printer = TempPath("answer.prn");
        unlink(printer.c_str());
        const auto run = RunVorn(std::string("x\n40,30\n79,55\n6.5\n") + c.answer + "\n",
                                 {{"VORN_PRINTER", printer}});
        EXPECT_EQ(run.exitStatus, 0) << c.answer;
        EXPECT_EQ(access(printer.c_str(), F_OK) == 0, c.prints) << '"' << c.answer << '"';
        unlink(printer.c_str());
    }
}

// Every ending other than the normal one: its report on standard output, its
// exit status (the failure code, or 130 for the break key), and how far the
// run got before it.
TEST(RunTest, FailuresReportTheirMessageAndExitWithTheirCode) {
    const struct {
        const char* name;
        std::string input;
        std::string printer;
        int status;
        std::string message;
        bool tableShown;
    } cases[] = {
        {"latitude 0", "x\r0,0\r79,55\r6.5\r", "", 11, "Division by zero", false},
        {"latitude 0 at the first slot", "x\r0,0\r69,0\r0\r", "", 11, "Division by zero", false},
        {"huge longitude", "x\r40,0\r2E11,0\r0\r", "", 5, "Illegal function call", false},
        {"longitude beyond float", "x\r40,0\r3.4E+38,3E+38\r", "", 6, "Overflow", false},
        {"printer out of paper", "x\r40,30\r79,55\r6.5\ry\r", "/dev/full", 27, "Out of paper",
         true},
        {"no printer", "x\r40,30\r79,55\r6.5\ry\r", "/nonexistent-vorn-dir/printer", 68,
         "Device unavailable", true},
        {"input ends early", "Pittsburgh\r40,30", "", 62, "Input past end of file", false},
    };
    std::vector<std::string> locations;
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> env;
        if (!c.printer.empty()) env.emplace_back("VORN_PRINTER", c.printer);
        const auto run = RunVorn(c.input, env);
        EXPECT_EQ(run.exitStatus, c.status) << c.name;
        const std::regex report("\r\n" + c.message +
                                " in module VORN     at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n$");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(run.out, match, report)) << c.name << ":\n" << run.out;
        if (!match.empty()) locations.push_back(match[1]);
        EXPECT_EQ(run.out.find("ASC 1") != std::string::npos, c.tableShown) << c.name;
        EXPECT_EQ(run.out.find("Hit any key"), std::string::npos) << "no prompt when redirected";
    }
    ASSERT_EQ(locations.size(), std::size(cases));
    EXPECT_NE(locations[0], locations[1]) << "the two zero divisions are different statements";
    // The heading, with its closing empty line, comes before the report.
    const auto latitude0 = RunVorn(cases[0].input);
    EXPECT_THAT(latitude0.out, testing::HasSubstr("-----\r\n\r\n\r\nDivision by zero"));
    EXPECT_EQ(RunVorn(cases[0].input).out, latitude0.out) << "same statement, same report";
    // The conversion fails before the magnetic variation is asked for.
    EXPECT_EQ(RunVorn(cases[3].input).out.find("Magnetic"), std::string::npos);
}

TEST(RunTest, InputEndingAtEachQuestionIsReportedAtThatQuestion) {
    const std::string answers[] = {"", "x\r", "x\r40,30\r", "x\r40,30\r79,55\r",
                                   "x\r40,30\r79,55\r6.5\r"};
    const std::regex report("Input past end of file in module VORN     at address (\\S+)\r\n$");
    std::set<std::string> locations;
    for (const std::string& input : answers) {
        const auto run = RunVorn(input);
        EXPECT_EQ(run.exitStatus, 62) << input;
        std::smatch match;
        ASSERT_TRUE(std::regex_search(run.out, match, report)) << run.out;
        locations.insert(match[1]);
    }
    EXPECT_EQ(locations.size(), std::size(answers)) << "five questions, five statements";
}

TEST(RunTest, PrinterCommandThatQuitsIsAFailureNeverASignal) {
    const auto run = RunVorn("x\r40,30\r79,55\r6.5\ry\r", {{"VORN_PRINTER", "|true"}});
    EXPECT_TRUE(run.exitStatus == 57 || run.exitStatus == 68) << run.exitStatus;
    EXPECT_THAT(run.out, testing::ContainsRegex("Device (I/O error|unavailable) in module VORN"));
}

TEST(RunTest, BreakKeyEndsTheRunAfterTheTypedText) {
    const auto run = RunVorn(
        "Pitt\x03"
        "more\r");
    EXPECT_EQ(run.exitStatus, 130);
    EXPECT_THAT(run.out, testing::EndsWith("for these calculations ? *Break*"));
}

// Which character set each stream uses: redirected input and output follow the
// locale, the printer takes code page 437 unless UTF-8 is asked for.
TEST(RunTest, CharacterSetsOfTheStreams) {
    const std::string typed =
        "Montr\xC3\xA9"
        "al\n40,30\n79,55\n6.5\ny\n";
    const std::string utf8City =
        "for the city of   Montr\xC3\xA9"
        "al\r\n";
    const std::string cp437City =
        "for the city of   Montr\x82"
        "al\r\n";
    const struct {
        const char* locale;
        const char* charset;  // null: unset
        const std::string& out;
        const std::string& printed;
    } cases[] = {
        {"C.UTF-8", "UTF-8", utf8City, utf8City},
        {"C.UTF-8", nullptr, utf8City, cp437City},
        {"C.UTF-8", "", utf8City, cp437City},
        // the C locale keeps every byte as it came
        {"C", nullptr, utf8City, utf8City},
    };
    for (const auto& c : cases) {
        const std::string printer = TempPath("charset.prn");
        unlink(printer.c_str());
        std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", c.locale},
                                                                {"VORN_PRINTER", printer}};
        if (c.charset != nullptr) env.emplace_back("VORN_PRINTER_CHARSET", c.charset);
        const auto run = RunVorn(typed, env);
        const std::string what = std::string(c.locale) + ", " + (c.charset ? c.charset : "unset");
        EXPECT_EQ(run.exitStatus, 0) << what << run.err;
        EXPECT_THAT(run.out, testing::HasSubstr(c.out)) << what;
        EXPECT_THAT(ReadFile(printer), testing::HasSubstr(c.printed)) << what;
        unlink(printer.c_str());
    }

    // A character code page 437 lacks is refused as at the keyboard; an
    // invalid byte too. Their neighbours stay.
    const auto lacking =
        RunVorn("Gda\xC5\x84sk\xFF!\n40,30\n79,55\n6.5\nn\n", {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(lacking.exitStatus, 0) << lacking.err;
    EXPECT_THAT(lacking.out, testing::HasSubstr("for the city of   Gdask!\r\n"));

    // An ASCII run is the same in either locale, and in UTF-8 for the printer.
    const std::string input = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";
    for (const char* charset : {"UTF-8", ""}) {
        const std::string printer = TempPath("charset-ascii.prn");
        unlink(printer.c_str());
        const auto run = RunVorn(
            input,
            {{"LC_ALL", "C.UTF-8"}, {"VORN_PRINTER", printer}, {"VORN_PRINTER_CHARSET", charset}});
        EXPECT_EQ(run.out, DataFile("pittsburgh.screen"));
        EXPECT_EQ(ReadFile(printer), DataFile("pittsburgh.prn"));
        unlink(printer.c_str());
    }
}

// VORN_PRINTER_CHARSET takes the usual names in any case, and is looked at
// only when the report is printed: a name that is refused there leaves the
// printer unavailable, and says why on standard error.
TEST(RunTest, PrinterCharsetIsLookedAtWhenPrinting) {
    const std::string typed =
        "Montr\xC3\xA9"
        "al\n40,30\n79,55\n6.5\n";
    const struct {
        const char* charset;
        const char* answer;
        int status;
        const char* eAcute;  // in the printed name; null: nothing printed
    } cases[] = {
        {"utf8", "y", 0, "\xC3\xA9"},    {"Utf-8", "y", 0, "\xC3\xA9"},
        {"cp437", "y", 0, "\x82"},       {"IBM437", "y", 0, "\x82"},
        {"latin1", "y", 0, "\xE9"},      {"latin-one", "n", 0, nullptr},
        {"latin-one", "y", 68, nullptr}, {" UTF-8", "y", 68, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("'") + c.charset + "' " + c.answer;
        const std::string printer = TempPath("charset.prn");
        unlink(printer.c_str());
        const auto run = RunVorn(typed + c.answer + "\n", {{"LC_ALL", "C.UTF-8"},
                                                           {"VORN_PRINTER", printer},
                                                           {"VORN_PRINTER_CHARSET", c.charset}});
        EXPECT_EQ(run.exitStatus, c.status) << what;
        if (c.eAcute != nullptr) {
            EXPECT_THAT(
                ReadFile(printer),
                testing::HasSubstr(std::string("for the city of   Montr") + c.eAcute + "al\r\n"))
                << what;
        } else {
            EXPECT_EQ(access(printer.c_str(), F_OK), -1) << what;
        }
        const bool refused = c.status != 0;
        EXPECT_EQ(run.err, refused ? std::string("vorn: VORN_PRINTER_CHARSET='") + c.charset +
                                         "' is not a character set vorn can print in; name one "
                                         "that keeps ASCII as it is (UTF-8, ISO-8859-1, CP437, "
                                         "...), or leave it unset\n"
                                   : "")
            << what;
        EXPECT_EQ(run.out.find("Device unavailable") != std::string::npos, refused) << what;
        unlink(printer.c_str());
    }
}

// What a print command writes on its standard output and error (a
// spooler's request id, or why it refused the job) reaches standard error
// unchanged once the run is over, never the screen; a spooler gets the
// report in the locale's set with nothing after its last form feed.
TEST(RunTest, APrintCommandSpeaksOnStandardErrorAfterTheRun) {
    const std::string captured = TempPath("spooled.prn");
    const struct {
        std::string command;
        int status;
        std::string err;
    } cases[] = {
        {"echo request id is q-7; cat > '" + captured + "'", 0, "request id is q-7\n"},
        {"cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1", 57,
         "lp: The printer or class does not exist.\n"},
    };
    for (const auto& c : cases) {
        const auto run = RunVorn(
            "Montr\xC3\xA9"
            "al\n40,30\n79,55\n6.5\ny\n",
            {{"LC_ALL", "C.UTF-8"}, {"VORN_PRINTER", "|" + c.command}});
        EXPECT_EQ(run.exitStatus, c.status) << c.command;
        EXPECT_EQ(run.err, c.err) << c.command;
        EXPECT_EQ(run.out.find(c.err.substr(0, 10)), std::string::npos) << c.command;
        EXPECT_EQ(run.out.find("Device I/O error") != std::string::npos, c.status != 0);
    }
    const std::string printed = ReadFile(captured);
    EXPECT_THAT(printed, testing::HasSubstr("for the city of   Montr\u00e9al\r\n"));
    EXPECT_THAT(printed, testing::EndsWith("(Vert Xmit)\r\n\f"));
    unlink(captured.c_str());
}

// A locale of single bytes (here Latin-1, made for the test): typed text is
// read in it, a spooler gets it in UTF-8, and a printer port code page 437 as
// ever.
TEST(RunTest, ASingleByteLocaleReadsAndPrintsItsOwnCharacters) {
    const std::string locales = TempPath("locales");
    const std::string make = "rm -rf '" + locales + "' && mkdir -p '" + locales +
                             "' && localedef -i fr_FR -f ISO-8859-1 '" + locales +
                             "/fr_FR.ISO-8859-1' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
    const std::string file = TempPath("latin1.prn");
    const std::string spooled = TempPath("latin1-spooled.prn");
    const std::string typed =
        "Montr\xE9"
        "al\n40,30\n79,55\n6.5\ny\n";
    const struct {
        std::string printer;
        std::string path;
        std::string city;
    } cases[] = {
        {file, file,
         "Montr\x82"
         "al"},
        {"|cat > '" + spooled + "'", spooled, "Montr\u00e9al"},
    };
    for (const auto& c : cases) {
        unlink(c.path.c_str());
        const auto run = RunVorn(
            typed,
            {{"LOCPATH", locales}, {"LC_ALL", "fr_FR.ISO-8859-1"}, {"VORN_PRINTER", c.printer}});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_THAT(run.out, testing::HasSubstr("for the city of   Montr\xE9"
                                                "al\r\n"));
        const std::string printed = ReadFile(c.path);
        EXPECT_THAT(printed, testing::HasSubstr("for the city of   " + c.city + "\r\n"))
            << c.printer;
        // The name given as an option is read the same way.
        unlink(c.path.c_str());
        const auto table = RunVorn(
            "", {{"LOCPATH", locales}, {"LC_ALL", "fr_FR.ISO-8859-1"}, {"VORN_PRINTER", c.printer}},
            {"--site",
             "Montr\xE9"
             "al",
             "--latitude", "40,30", "--longitude", "79,55", "--variation", "6.5", "--print"});
        EXPECT_EQ(table.exitStatus, 0) << table.err;
        EXPECT_EQ(ReadFile(c.path), printed) << c.printer;
        unlink(c.path.c_str());
    }
    std::filesystem::remove_all(locales);
}

}  // namespace
}  // namespace vorn
