// Whole runs of the built program that print at the same time, or to a
// printer that stops taking the report, with the printer's full patience.

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;
using test::ReadFile;
using test::RunResult;
using test::RunVorn;
using test::TempPath;

const std::string kPittsburgh = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";

std::string Reference() { return ReadFile(std::string(VORN_TEST_DATA) + "/pittsburgh.prn"); }

double CpuSecondsOfChildren() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto inSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return inSeconds(usage.ru_utime) + inSeconds(usage.ru_stime);
}

// Whether the process is alive (a zombie is not).
bool Alive(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) return false;
    return stat.substr(stat.rfind(')') + 1, 3) != " Z ";
}

TEST(PrinterRunsTest, TwoRunsOnOneFileLeaveTwoWholeReports) {
    const std::string reference = Reference();
    const std::string printer = TempPath("shared.prn");
    for (int trial = 0; trial < 5; ++trial) {
        ::unlink(printer.c_str());
        RunResult first;
        RunResult second;
        std::thread other([&] { second = RunVorn(kPittsburgh, {{"VORN_PRINTER", printer}}); });
        first = RunVorn(kPittsburgh, {{"VORN_PRINTER", printer}});
        other.join();
        EXPECT_EQ(first.exitStatus, 0) << trial << first.out;
        EXPECT_EQ(second.exitStatus, 0) << trial << second.out;
        EXPECT_TRUE(ReadFile(printer) == reference + reference) << "trial " << trial;
    }
    ::unlink(printer.c_str());
}

// Both stalls at once, so that the test takes the patience only once: a tty
// printer whose output is stopped, and a command that never reads.
TEST(PrinterRunsTest, StalledPrintersEndTheRunAfterThePatience) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    ASSERT_EQ(::tcflow(slave, TCOOFF), 0);
    const std::string pidFile = TempPath("command.pid");
    ::unlink(pidFile.c_str());

    const double cpuBefore = CpuSecondsOfChildren();
    const auto start = Clock::now();
    RunResult tty;  // the stopped tty's run
    Clock::duration ttyTook{};
    std::thread stopped([&] {
        tty = RunVorn(kPittsburgh, {{"VORN_PRINTER", ::ttyname(slave)}});
        ttyTook = Clock::now() - start;
    });
    const std::string quoted = "'" + pidFile + "'";
    const RunResult command = RunVorn(
        kPittsburgh, {{"VORN_PRINTER",
                       "|echo $$ > " + quoted + "; sleep 300 & echo $! >> " + quoted + "; wait"}});
    const auto commandTook = Clock::now() - start;
    stopped.join();
    const double cpu = CpuSecondsOfChildren() - cpuBefore;

    for (const RunResult* run : {static_cast<const RunResult*>(&tty), &command}) {
        EXPECT_EQ(run->exitStatus, 24) << run->out;
        EXPECT_NE(run->out.find("Device timeout"), std::string::npos) << run->out;
    }
    for (const Clock::duration took : {ttyTook, commandTook}) {
        EXPECT_GE(took, seconds(30));
        EXPECT_LT(took, seconds(45));
    }
    EXPECT_LT(cpu, 0.2);  // both runs together, waiting included

    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    ::close(slave);
    ::close(master);

    // Neither the command's shell nor the sleep it started outlives the run.
    std::vector<pid_t> started;
    std::istringstream pids(ReadFile(pidFile));
    for (long pid = 0; pids >> pid;) started.push_back(static_cast<pid_t>(pid));
    ASSERT_EQ(started.size(), 2u);
    const auto ended = Clock::now();
    const auto anyAlive = [&] { return std::any_of(started.begin(), started.end(), Alive); };
    while (anyAlive() && Clock::now() - ended < seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(anyAlive());
    ::unlink(pidFile.c_str());
}

}  // namespace
}  // namespace vorn
