// Whole runs of the built program with redirected standard input and output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(RunTest, UnknownPrinterCharsetIsRefusedBeforeTheRun) {
    for (const char* charset : {"utf-8", "UTF8", "latin1", "CP437", " UTF-8"}) {
        const std::string printer = TempPath("refused.prn");
        unlink(printer.c_str());
        const auto run = RunVorn("Pittsburgh\r40,30\r79,55\r6.5\ry\r",
                                 {{"VORN_PRINTER", printer}, {"VORN_PRINTER_CHARSET", charset}});
        EXPECT_EQ(run.exitStatus, 2) << charset;
        EXPECT_EQ(run.out, "") << charset;
        EXPECT_THAT(run.err, testing::StartsWith(std::string("vorn: VORN_PRINTER_CHARSET='") +
                                                 charset + "'"))
            << charset;
        EXPECT_THAT(run.err, testing::HasSubstr("UTF-8")) << charset;
        EXPECT_EQ(access(printer.c_str(), F_OK), -1) << charset;
    }
}

}  // namespace
}  // namespace vorn
