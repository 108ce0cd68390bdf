// Whole runs of the built program that print at the same time.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunResult;
using test::RunVorn;
using test::TempPath;

const std::string kPittsburgh = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";

std::string Reference() { return ReadFile(std::string(VORN_TEST_DATA) + "/pittsburgh.prn"); }

TEST(PrinterRunsTest, TwoRunsOnOneFileLeaveTwoWholeReports) {
    const std::string reference = Reference();
    const std::string printer = TempPath("shared.prn");
    // Whether the two runs overlap depends on scheduling, so one trial could pass by luck. The
    // file is removed before each trial because the comparison below allows exactly two reports in
    // it.
    for (int trial = 0; trial < 5; ++trial) {
        ::unlink(printer.c_str());
        RunResult first;
        RunResult second;
        // Each thread fills only its own result, and second is read only after the join.
        std::thread other([&] { second = RunVorn(kPittsburgh, {{"VORN_PRINTER", printer}}); });
        first = RunVorn(kPittsburgh, {{"VORN_PRINTER", printer}});
        other.join();
        EXPECT_EQ(first.exitStatus, 0) << trial << first.out;
        EXPECT_EQ(second.exitStatus, 0) << trial << second.out;
        // Both runs get the same input, so either may finish first; interleaved or lost bytes
        // would break the match.
        EXPECT_TRUE(ReadFile(printer) == reference + reference) << "trial " << trial;
    }
    ::unlink(printer.c_str());
}

}  // namespace
}  // namespace vorn
