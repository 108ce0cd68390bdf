// Whole dialogue runs, each in a child process of its own with redirected
// standard streams and no controlling terminal, to a printer that stops
// taking the report; the run is given a short patience at its entry.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/run_program.hpp"
#include "support/pty.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using test::ReadFile;
using test::TempPath;

constexpr milliseconds kPatience{500};
const std::string kPittsburgh = "Pittsburgh\r40,30\r79,55\r6.5\ry\r";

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

// A dialogue run started in a child: the Pittsburgh answers on its standard
// input, its standard output and error in `output`.
struct DialogueChild {
    pid_t pid = -1;
    std::string output;
    int status = -1;         // the exit code, or 128 + signal number
    Clock::duration took{};  // from the start of the test to the end of the run
};

DialogueChild StartDialogue(const std::string& printer, const std::string& output) {
    DialogueChild child;
    child.output = output;
    int input[2];
    if (::pipe(input) != 0) return child;
    // far less than a pipe holds
    const bool written = ::write(input[1], kPittsburgh.data(), kPittsburgh.size()) ==
                         static_cast<ssize_t>(kPittsburgh.size());
    ::close(input[1]);
    if (!written) return child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::setsid();  // no controlling terminal, as under CI or cron
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::alarm(30);  // never hang a test run
        Settings settings;
        settings.printer = printer;
        settings.codeset = "ANSI_X3.4-1968";
        const int status = RunDialogue(settings, kPatience);
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(input[0]);
    return child;
}

// Waits for every child, noting when each ended.
void WaitAll(std::vector<DialogueChild*> children, Clock::time_point start) {
    std::size_t left = children.size();
    while (left > 0 && Clock::now() - start < std::chrono::seconds(40)) {
        for (DialogueChild* child : children) {
            int status = 0;
            if (child->status != -1 || ::waitpid(child->pid, &status, WNOHANG) != child->pid) {
                continue;
            }
            child->took = Clock::now() - start;
            child->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            --left;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// Both stalls at once, so that the test takes the patience only once: a tty
// printer whose output is stopped, and a command that never reads.
TEST(StalledPrinterTest, StalledPrintersEndTheRunAfterThePatience) {
    const test::Pty tty;
    const termios before = tty.Modes();
    ASSERT_EQ(::tcflow(tty.slave, TCOOFF), 0);
    const std::string pidFile = TempPath("command.pid");
    ::unlink(pidFile.c_str());

    const double cpuBefore = CpuSecondsOfChildren();
    const auto start = Clock::now();
    DialogueChild stopped = StartDialogue(tty.SlaveName(), TempPath("stopped-tty.out"));
    const std::string quoted = "'" + pidFile + "'";
    DialogueChild command =
        StartDialogue("|echo $$ > " + quoted + "; sleep 300 & echo $! >> " + quoted + "; wait",
                      TempPath("deaf-command.out"));
    ASSERT_GT(stopped.pid, 0);
    ASSERT_GT(command.pid, 0);
    WaitAll({&stopped, &command}, start);
    const double cpu = CpuSecondsOfChildren() - cpuBefore;

    for (const DialogueChild* run : {&stopped, &command}) {
        const std::string said = ReadFile(run->output);
        EXPECT_EQ(run->status, 24) << said;
        EXPECT_NE(said.find("Device timeout"), std::string::npos) << said;
        EXPECT_GE(run->took, kPatience);
        // the patience, a deaf command's grace and a margin
        EXPECT_LT(run->took, kPatience + std::chrono::seconds(5));
        ::unlink(run->output.c_str());
    }
    EXPECT_LT(cpu, 0.2);  // both runs together, waiting included
    EXPECT_EQ(tty.Modes().c_oflag, before.c_oflag);

    // Neither the command's shell nor the sleep it started outlives the run.
    std::vector<pid_t> started;
    std::istringstream pids(ReadFile(pidFile));
    for (long pid = 0; pids >> pid;) started.push_back(static_cast<pid_t>(pid));
    ASSERT_EQ(started.size(), 2u);
    const auto ended = Clock::now();
    const auto anyAlive = [&] { return std::any_of(started.begin(), started.end(), Alive); };
    while (anyAlive() && Clock::now() - ended < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_FALSE(anyAlive());
    ::unlink(pidFile.c_str());
}

}  // namespace
}  // namespace vorn
