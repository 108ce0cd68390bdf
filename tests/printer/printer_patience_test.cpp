// How long the printer channel waits, and for what: a printer file that
// another run holds, printers that stop taking bytes or take them slowly, a
// command that has to be ended, and a file that may grow no further.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "printer_test_support.hpp"
#include "support/pty.hpp"
#include "report/fields.hpp"
#include "printer/printer_channel.hpp"

namespace vorn {
namespace {

// The statement the writes below stand for; any site serves.
constexpr FailureSite kSite = FailureSite::CityName;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Prints `count` bytes, or fewer when the run ends first: how it ended.
FailureCode PrintBytes(PrinterChannel& printer, std::size_t count) {
    return FailureOf([&] {
        for (std::size_t i = 0; i < count; ++i) {
            printer.PutChar(static_cast<unsigned char>('a' + i % 26));
        }
    });
}

// What PrintBytes sends: the letters, a line break after every 80.
std::string Printed(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
        if (i % 80 == 79) text += "\r\n";
    }
    return text;
}

// Processes of the group that are still alive (zombies are not).
int LiveMembers(pid_t group) {
    int live = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        long pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) == 3 &&
            pgrp == group && state != 'Z') {
            ++live;
        }
    }
    return live;
}

bool NoneLiveWithin(pid_t group, milliseconds limit) {
    const auto start = Clock::now();
    while (LiveMembers(group) > 0) {
        if (Since(start) > limit) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

using PrinterPatienceTest = PrinterFolderTest;

TEST_F(PrinterPatienceTest, AFileIsHeldFromOpenToCloseAndWaitedFor) {
    const fs::path file = folder_ / "shared.prn";
    // Another run holds the file and ends its report 150 ms from now.
    const int other = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread finish([other] {
        std::this_thread::sleep_for(milliseconds(150));
        EXPECT_EQ(::write(other, "first\r\n", 7), 7);
        ::close(other);
    });
    const auto start = Clock::now();
    PrinterChannel printer(file.string(), milliseconds(5000));
    PrintText(printer, "second", kSite);
    const milliseconds waited = Since(start);
    finish.join();
    printer.PutLineEnd();

    // Still held after the last byte, until the close.
    const int third = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(third, 0);
    EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
    EXPECT_EQ(::flock(third, LOCK_EX | LOCK_NB), 0);
    ::close(third);

    EXPECT_EQ(ReadWholeFile(file), "first\r\nsecond\r\n");
    EXPECT_GE(waited, milliseconds(150));
    EXPECT_LT(waited, milliseconds(900));  // taken as soon as it is let go

    // Held for longer than the patience: a timeout, and nothing written.
    const int holder = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    PrinterChannel late(file.string(), milliseconds(300));
    const auto lateStart = Clock::now();
    EXPECT_EQ(FailureOf([&] { late.PutChar('A'); }), FailureCode::DeviceTimeout);
    EXPECT_GE(Since(lateStart), milliseconds(300));
    EXPECT_LT(Since(lateStart), milliseconds(2000));
    EXPECT_FALSE(late.IsOpen());
    ::close(holder);
    EXPECT_EQ(ReadWholeFile(file), "first\r\nsecond\r\n");
}

// A serial printer that is off line stops the tty's output (XOFF): the run
// gives up after the patience, and the tty's modes are as they were, both
// after the close and, through the watch, for a signal ending.
TEST(PrinterTtyTest, StoppedOutputIsATimeoutAndTheModesComeBack) {
    const struct {
        const char* name;
        void (*stop)(int master, int slave);
    } ways[] = {
        {"output stopped at the tty",
         [](int, int slave) { ASSERT_EQ(::tcflow(slave, TCOOFF), 0); }},
        {"XOFF sent by the printer",
         [](int master, int) { ASSERT_EQ(::write(master, "\x13", 1), 1); }},
    };
    for (const auto& way : ways) {
        const test::Pty tty;
        const int slave = tty.slave;
        const termios before = tty.Modes();
        way.stop(tty.master, slave);
        // The line discipline takes the XOFF in its own time.
        pollfd room{slave, POLLOUT, 0};
        for (int i = 0; i < 200 && ::poll(&room, 1, 0) > 0; ++i) {
            std::this_thread::sleep_for(milliseconds(10));
        }

        std::vector<std::pair<int, std::optional<tcflag_t>>> told;
        PrinterChannel printer(tty.SlaveName(), milliseconds(300));
        printer.SetWatch({[&](int fd, const termios* saved) {
                              told.emplace_back(
                                  fd, saved ? std::optional(saved->c_oflag) : std::nullopt);
                          },
                          {}});
        const auto start = Clock::now();
        const FailureCode code = PrintBytes(printer, 100);  // far less than a pty holds
        const milliseconds took = Since(start);
        const termios during = tty.Modes();
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal) << way.name;
        const termios after = tty.Modes();

        EXPECT_EQ(code, FailureCode::DeviceTimeout) << way.name;
        EXPECT_GE(took, milliseconds(300)) << way.name;
        EXPECT_LT(took, milliseconds(3000)) << way.name;
        EXPECT_EQ(during.c_oflag & OPOST, 0u) << way.name;
        EXPECT_EQ(after.c_oflag, before.c_oflag) << way.name;
        ASSERT_EQ(told.size(), 2u) << way.name;
        EXPECT_GE(told[0].first, 0);
        EXPECT_EQ(told[0].second, std::optional(before.c_oflag));
        EXPECT_EQ(told[1].first, -1);
        EXPECT_EQ(told[1].second, std::nullopt);
    }
}

// Every byte taken starts the patience again: a reader far slower than the
// whole report's worth of patience gets it all, and one that stops does not.
TEST_F(PrinterPatienceTest, ProgressKeepsThePrinterWaitedFor) {
    IgnoreSigpipe();
    const milliseconds patience(300);
    {
        // A spooler taking 2 bytes every 50 ms (40 a second): about a second.
        const fs::path captured = folder_ / "slow.prn";
        PrinterChannel printer(
            "|exec perl -e '$|=1; while (sysread(STDIN, $b, 2)) { print $b; "
            "select(undef, undef, undef, 0.05) }' > '" +
                captured.string() + "'",
            patience);
        const auto start = Clock::now();
        EXPECT_EQ(PrintBytes(printer, 40), FailureCode::Normal);
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
        EXPECT_GT(Since(start), patience * 2);
        EXPECT_EQ(ReadWholeFile(captured), Printed(40));
    }
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    {
        // A FIFO read 512 bytes every 50 ms: 12 KB in about 1.2 s.
        const std::string report = Printed(12288);
        std::string received;
        std::thread slow([&] {
            char buffer[512];
            for (int idle = 0; received.size() < report.size() && idle < 100;) {
                std::this_thread::sleep_for(milliseconds(50));
                const ssize_t n = ::read(reader, buffer, sizeof buffer);
                if (n > 0) {
                    received.append(buffer, static_cast<std::size_t>(n));
                    idle = 0;
                } else {
                    ++idle;
                }
            }
        });
        PrinterChannel printer(fifo.string(), patience);
        EXPECT_EQ(PrintBytes(printer, 12288), FailureCode::Normal);
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
        slow.join();
        EXPECT_EQ(received, report);
    }
    {
        // The same FIFO, no longer read.
        PrinterChannel printer(fifo.string(), patience);
        const auto start = Clock::now();
        EXPECT_EQ(PrintBytes(printer, 12288), FailureCode::DeviceTimeout);
        EXPECT_GE(Since(start), patience);
        EXPECT_LT(Since(start), milliseconds(3000));
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
    }
    ::close(reader);
}

// The report in a FIFO's pipe is not yet with its reader: the close waits
// until the reader has read it, with the printer's patience, and a reader
// that goes away leaving it unread did not get it.
TEST_F(PrinterPatienceTest, AFifoHasTheReportOnlyOnceItIsRead) {
    const milliseconds patience(400);
    const milliseconds late(150);
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        bool reads;   // reads what is there after `late`
        bool closes;  // closes its end after `late`
        FailureCode code;
    } cases[] = {
        {"reads late", true, false, FailureCode::Normal},
        {"goes unread", false, true, FailureCode::DeviceIoError},
        {"never reads", false, false, FailureCode::DeviceTimeout},
    };
    for (const auto& c : cases) {
        int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::string received;
        // Timed from before the reader's wait begins, so the close cannot end
        // sooner than `late` however long the opening and the print take.
        const auto start = Clock::now();
        std::thread other([&] {
            std::this_thread::sleep_until(start + late);
            char buffer[256];
            for (ssize_t n; c.reads && (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
                received.append(buffer, static_cast<std::size_t>(n));
            }
            if (c.closes) ::close(std::exchange(reader, -1));
        });
        PrinterChannel printer(fifo.string(), patience);
        EXPECT_EQ(PrintBytes(printer, 100), FailureCode::Normal) << c.name;
        EXPECT_EQ(ClosePrinter(printer), c.code) << c.name;
        const milliseconds took = Since(start);
        other.join();
        if (reader >= 0) ::close(reader);
        EXPECT_GE(took, c.code == FailureCode::DeviceTimeout ? patience : late) << c.name;
        EXPECT_LT(took, (c.code == FailureCode::DeviceTimeout ? patience : late) * 2) << c.name;
        EXPECT_EQ(received, c.reads ? Printed(100) : "") << c.name;
    }
}

// A command the run gives up on is ended with its whole process group, a
// gentle signal first, and reaped; the watch knows the group meanwhile.
TEST_F(PrinterPatienceTest, CommandGivenUpOnIsEndedWithItsGroup) {
    IgnoreSigpipe();
    const milliseconds patience(200);
    const struct {
        const char* command;
        std::size_t bytes;  // more than a pipe holds makes a write wait
    } cases[] = {
        {"sleep 300", 10},                                 // never reads: the close waits
        {"exec sleep 300", 1 << 20},                       // never reads: a write waits
        {"cat > /dev/null; sleep 300 & wait", 10},         // reads all, never ends
        {"trap '' TERM; cat > /dev/null; sleep 300", 10},  // deaf to the gentle signal
    };
    for (const auto& c : cases) {
        std::vector<pid_t> told;
        bool ownGroup = false;
        PrinterChannel printer(std::string("|") + c.command, patience);
        printer.SetWatch({{}, [&](pid_t group) {
                              told.push_back(group);
                              if (group > 0) ownGroup = ::getpgid(group) == group;
                          }});
        const auto start = Clock::now();
        FailureCode code = PrintBytes(printer, c.bytes);
        const FailureCode atClose = ClosePrinter(printer);
        if (code == FailureCode::Normal) code = atClose;
        EXPECT_EQ(code, FailureCode::DeviceTimeout) << c.command;
        EXPECT_LT(Since(start), milliseconds(3500)) << c.command;  // patience, grace, margin
        ASSERT_EQ(told.size(), 2u) << c.command;
        EXPECT_TRUE(ownGroup) << c.command;
        EXPECT_EQ(told[1], -1) << c.command;
        EXPECT_TRUE(NoneLiveWithin(told[0], milliseconds(2000))) << c.command;
    }
}

// A file that may not grow (ulimit -f) is a printer out of paper, not a
// process killed by SIGXFSZ; the report stops at the limit.
TEST_F(PrinterPatienceTest, FileSizeLimitIsOutOfPaper) {
    const fs::path file = folder_ / "limited.prn";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // as the run's signals owner does
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PrinterChannel printer(file.string());
        const FailureCode code = PrintBytes(printer, 4000);
        ClosePrinter(printer);
        ::_exit(static_cast<int>(code));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FailureCode::OutOfPaper));
    EXPECT_EQ(ReadWholeFile(file), Printed(4000).substr(0, 1024));
}

}  // namespace
}  // namespace vorn
