#include "printer/printer_channel.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "report/fields.hpp"
#include "report/report_blocks.hpp"
#include "printer_test_support.hpp"
#include "support/pty.hpp"

namespace vorn {
namespace {

// The statement the writes below stand for; any site serves.
constexpr FailureSite kSite = FailureSite::CityName;

namespace fs = std::filesystem;

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string ReadFile(const fs::path& path) { return ReadWholeFile(path); }

using PrinterChannelTest = PrinterFolderTest;

TEST_F(PrinterChannelTest, ReportIsAppendedToAFileByteForByte) {
    const fs::path file = folder_ / "report.prn";
    const std::string earlier = "earlier report\r\n\f\r\n";
    // The temporary stream is destroyed at the end of this statement, so the earlier text is
    // flushed and the file closed before the channel opens it.
    std::ofstream(file, std::ios::binary) << earlier;

    Site site;
    // 9 blanks, 18 characters of label and 53 of city make 80. The margin break then comes by
    // itself, and the heading's own line end shows as an empty line after the city.
    site.city = std::string(53, 'C');  // the heading line reaches the margin exactly
    site.latitude = 40.5f;
    site.longitude = -5.25f;
    PrinterChannel printer(file.string());
    PrintPrinterHeading(printer, site);
    // The angles are rounded to two decimals, not cut: 190.98569 prints as 190.99 and 43.074738 as
    // 43.07.
    PrintPrinterRow(printer, CatalogueEntry{77.0f, "SBS-4"}, LookAngles{43.074738f, 190.98569f});
    PrintPrinterNotes(printer);
    ASSERT_EQ(ClosePrinter(printer), FailureCode::Normal);

    // The row's fields must stay under the 46 dashes: 5 for the name, 15 blanks, 5 for the
    // location, 5 blanks, 6 for the elevation, 4 blanks and 6 for the azimuth make 46. Four more
    // blanks follow before the line end.
    const std::string report =
        Blanks(6) + "Calculations for the Location of Geosynchronous KU Satellite over\r\n" +
        Blanks(32) + "North America\r\n" + Blanks(30) + "by Brindlewhistle\r\n" + "\r\n" +
        Blanks(9) + "for the city of   " + site.city + "\r\n\r\n" + Blanks(9) +
        "At a Latitude of   40.50\r\n" + Blanks(9) + "At a Longitude of  -5.25\r\n" +
        "Satellite...........Sat Loc....Elev....Azimuth\r\n" + std::string(46, '-') + "\r\n" +
        "\r\n" + "SBS-4" + Blanks(15) + " 77.0" + Blanks(5) + " 43.07" + Blanks(4) + "190.99" +
        Blanks(4) + "\r\n" +
        "Anik C3 uses Vert Recv for the West and Horiz Recv for the East\r\n"
        "Spacenet satellites use only Horiz Recv (Vert Xmit)\r\n"
        "ASC satellites use only Horiz Recv (Vert Xmit)\r\n"
        "\f\r\n";
    // A file keeps the line end after the final form feed; a command does not get it, as the
    // command tests below show.
    EXPECT_EQ(ReadFile(file), earlier + report);  // kept, and nothing added at close
}

TEST_F(PrinterChannelTest, MarginAndControlCharacters) {
    struct Case {
        const char* name;
        std::function<void(PrinterChannel&)> print;
        std::string bytes;
    };
    const Case cases[] = {
        {"80 characters then a line end",
         [](PrinterChannel& p) {
             // The break goes out with the 80th character, not with the 81st, so the explicit line
             // end adds a second one.
             PrintText(p, std::string(80, 'x'), kSite);
             p.PutLineEnd();
         },
         std::string(80, 'x') + "\r\n\r\n"},
        {"85 characters from column 0",
         [](PrinterChannel& p) {
             // The break sets the column back to 0, so the last 5 characters start a fresh line
             // and stay clear of the margin.
             PrintText(p, std::string(85, 'y'), kSite);
             p.PutLineEnd();
         },
         std::string(80, 'y') + "\r\n" + std::string(5, 'y') + "\r\n"},
        {"a form feed does not move the column",
         [](PrinterChannel& p) {
             // Tab columns count from 1 while Column() counts from 0: reaching column 7 from the
             // start takes 6 blanks. Had the form feed counted as a character, there would be 5.
             p.PutChar('\f');
             TabToColumn(p, 7, kSite);
             p.PutChar('|');
         },
         std::string("\f").append(Blanks(6)).append("|")},
        {"a backspace steps back",
         [](PrinterChannel& p) {
             // Two letters and a backspace leave the column at 1, so the tab to column 3 writes
             // one blank. Without the step back it would write none.
             PrintText(p, "ab\b", kSite);
             TabToColumn(p, 3, kSite);
             p.PutChar('|');
         },
         "ab\b |"},
        {"a carriage return brings its line feed",
         [](PrinterChannel& p) {
             // The return alone yields CR LF and puts the column back to 0, so the tab to column 2
             // writes one blank on the new line.
             PrintText(p, "ab\r", kSite);
             TabToColumn(p, 2, kSite);
             p.PutChar('|');
         },
         "ab\r\n |"},
    };
    for (const Case& c : cases) {
        const fs::path file = folder_ / "margin.prn";
        // The channel appends, so without this each case would also find the bytes of the one
        // before. Removing a file that is not there is no error.
        fs::remove(file);
        PrinterChannel printer(file.string());
        c.print(printer);
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal) << c.name;
        EXPECT_EQ(ReadFile(file), c.bytes) << c.name;
    }
}

TEST_F(PrinterChannelTest, ColumnAndWidthNeverOpen) {
    // The folder does not exist, so an attempt to open this destination would fail. The Normal
    // close below shows that asking for the column or width, or tabbing to where the column
    // already is, made no attempt.
    PrinterChannel printer((folder_ / "missing" / "lp").string());
    EXPECT_EQ(printer.Column(), 0);
    EXPECT_EQ(printer.Width(), 80);
    TabToColumn(printer, 1, kSite);  // nothing to write
    EXPECT_FALSE(printer.IsOpen());
    EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
}

TEST_F(PrinterChannelTest, DestinationsThatFail) {
    struct Case {
        std::string destination;
        FailureCode code;
    };
    const Case cases[] = {
        {"/dev/full", FailureCode::OutOfPaper},  // every write fails with ENOSPC
        {(folder_ / "missing" / "report.prn").string(), FailureCode::DeviceUnavailable},
        {folder_.string(), FailureCode::DeviceUnavailable},             // a folder is no printer
        {(folder_ / "fifo").string(), FailureCode::DeviceUnavailable},  // a FIFO nobody reads
        // a device that is not there is never made as a file, by name or by link
        {"/dev/vorn-no-such-printer", FailureCode::DeviceUnavailable},
        {(folder_ / "link").string(), FailureCode::DeviceUnavailable},
    };
    // The table above holds just paths, so the FIFO and the link can be made after it, as long as
    // they exist before the loop. A blocking open for writing would hang on this FIFO, since
    // nothing opens its reading end.
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // Creating a file through a dangling link makes the link's target, so a check of the given
    // name alone would miss that this one leads into /dev.
    fs::create_symlink("/dev/vorn-no-such-printer", folder_ / "link");
    for (const Case& c : cases) {
        PrinterChannel printer(c.destination);
        // One character is enough: opening happens here, and the write error of /dev/full also
        // shows at this call rather than waiting for the close.
        EXPECT_EQ(FailureOf([&] { printer.PutChar('A'); }), c.code) << c.destination;
        ClosePrinter(printer);
    }
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    EXPECT_FALSE(fs::exists("/dev/vorn-no-such-printer"));

    // Outside /dev a missing file is made, through a dangling link too.
    fs::create_symlink(folder_ / "target.prn", folder_ / "file-link");
    for (const fs::path& path : {folder_ / "new.prn", folder_ / "file-link"}) {
        PrinterChannel printer(path.string());
        EXPECT_EQ(FailureOf([&] { printer.PutChar('A'); }), FailureCode::Normal) << path;
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
    }
    // The single letter also shows that the close adds no line end of its own.
    EXPECT_EQ(ReadFile(folder_ / "new.prn"), "A");
    EXPECT_EQ(ReadFile(folder_ / "target.prn"), "A");
}

TEST_F(PrinterChannelTest, DefaultIsTheFirstParallelPort) {
    // A destination named before the first character is the one opened.
    PrinterChannel toFile;
    const fs::path file = folder_ / "named.prn";
    toFile.UseDestination(file.string());
    toFile.PutChar('Z');
    toFile.PutLineEnd();
    EXPECT_EQ(ClosePrinter(toFile), FailureCode::Normal);
    EXPECT_EQ(ReadFile(file), "Z\r\n");

    // Unnamed or empty, it is /dev/lp0, which must be a character device.
    struct stat port {};
    // With a port present the outcome depends on the printer attached to it, so the code is
    // checked just on machines without one.
    const bool haveLp0 = ::stat("/dev/lp0", &port) == 0;
    for (const bool unnamed : {true, false}) {
        PrinterChannel printer;
        if (!unnamed) printer.UseDestination("");
        const FailureCode code = FailureOf([&] { printer.PutChar('A'); });
        if (!haveLp0) {
            EXPECT_EQ(code, FailureCode::DeviceUnavailable) << unnamed;
        }
        ClosePrinter(printer);
    }
}

TEST_F(PrinterChannelTest, CharacterDevicesTakeTheBytesUnchanged) {
    PrinterChannel null("/dev/null");
    EXPECT_EQ(FailureOf([&] { PrintPrinterNotes(null); }), FailureCode::Normal);
    EXPECT_EQ(ClosePrinter(null), FailureCode::Normal);

    const test::Pty tty;
    {
        PrinterChannel printer(tty.SlaveName());
        PrintText(printer, "AB", kSite);
        printer.PutLineEnd();
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
    }
    EXPECT_EQ(tty.Arrived(), "AB\r\n");          // no CR CR LF from the tty's output processing
    EXPECT_NE(tty.Modes().c_oflag & OPOST, 0u);  // handed back as found
}

TEST_F(PrinterChannelTest, CommandsAndHowTheyEnd) {
    IgnoreSigpipe();  // a command that exits at once may leave the report unread
    const fs::path captured = folder_ / "captured.prn";
    struct Case {
        std::string command;
        FailureCode atClose;
        std::string messages;  // what it wrote on its standard output and error
    };
    const Case cases[] = {
        {"cat > '" + captured.string() + "'", FailureCode::Normal, ""},
        {"echo request id is q-1; cat > /dev/null; echo done >&2", FailureCode::Normal,
         "request id is q-1\ndone\n"},
        {"echo 'lp: no such queue' >&2; exit 3", FailureCode::DeviceIoError, "lp: no such queue\n"},
        {"cat > /dev/null; kill -KILL $$", FailureCode::DeviceIoError, ""},
        {"no-such-command-here", FailureCode::DeviceIoError, "not found\n"},
    };
    for (const Case& c : cases) {
        PrinterChannel printer("|" + c.command);
        printer.CollectMessages();
        FailureCode code = FailureOf([&] {
            PrintText(printer, std::string(85, 'y'), kSite);
            printer.PutLineEnd();
            PrintPrinterNotes(printer);
        });
        const FailureCode atClose = ClosePrinter(printer);
        EXPECT_EQ(code == FailureCode::Normal ? atClose : code, c.atClose) << c.command;
        EXPECT_THAT(printer.TakeMessages(), testing::EndsWith(c.messages)) << c.command;
    }
    // A spooler's text filter would start a page for a line end after the
    // form feed: nothing follows it.
    EXPECT_EQ(ReadFile(captured),
              std::string(80, 'y') + "\r\n" + "yyyyy\r\n" +
                  "Anik C3 uses Vert Recv for the West and Horiz Recv for the East\r\n"
                  "Spacenet satellites use only Horiz Recv (Vert Xmit)\r\n"
                  "ASC satellites use only Horiz Recv (Vert Xmit)\r\n\f");
}

// Only the line end right after the last form feed is left out; one that
// more text follows is sent before it.
TEST_F(PrinterChannelTest, ACommandGetsNothingAfterTheLastFormFeed) {
    const fs::path captured = folder_ / "form-feeds.prn";
    struct Case {
        std::function<void(PrinterChannel&)> print;
        std::string bytes;
    };
    const Case cases[] = {
        {[](PrinterChannel& p) {
             // The line end after the first form feed is held back until 'b' arrives, then sent
             // ahead of it. The second is still held at the close and is dropped.
             PrintText(p, "a\f", kSite);
             p.PutLineEnd();
             PrintText(p, "b\f", kSite);
             p.PutLineEnd();
         },
         "a\f\r\nb\f"},
        {[](PrinterChannel& p) {
             // The second line end counts as text that follows, so it releases the first and both
             // are sent.
             PrintText(p, "\f", kSite);
             p.PutLineEnd();
             p.PutLineEnd();
         },
         "\f\r\n\r\n"},
        {[](PrinterChannel& p) {
             // A form feed right after another brings nothing out between them, and the line end
             // after the last one is dropped.
             PrintText(p, "\f\f", kSite);
             p.PutLineEnd();
         },
         "\f\f"},
    };
    for (const Case& c : cases) {
        // The shell's '>' empties the file for each case, so it need not be removed in between.
        PrinterChannel printer("|cat > '" + captured.string() + "'");
        c.print(printer);
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal);
        EXPECT_EQ(ReadFile(captured), c.bytes);
    }
}

// The run goes on as soon as the command has ended, even with the whole
// patience before it, and spends no time of its own waiting.
TEST_F(PrinterChannelTest, TheEndOfACommandIsNoticedAtOnce) {
    using std::chrono::milliseconds;
    struct Case {
        const char* command;
        milliseconds runs;  // how long the command takes
    };
    const Case cases[] = {
        {"cat > /dev/null", milliseconds(0)},
        {"sleep 0.3; cat > /dev/null", milliseconds(300)},  // starts reading late
        {"cat > /dev/null; sleep 0.3", milliseconds(300)},  // ends late
    };
    for (const Case& c : cases) {
        PrinterChannel printer(std::string("|") + c.command);
        // The notes are short enough to fit in the pipe, so printing returns even while the
        // command still sleeps, and the waiting falls into the timed close.
        PrintPrinterNotes(printer);
        const auto start = std::chrono::steady_clock::now();
        // This clock counts the processor time of this process, not of the command, so it tells
        // sleeping from busy polling.
        const std::clock_t cpu = std::clock();
        EXPECT_EQ(ClosePrinter(printer), FailureCode::Normal) << c.command;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, c.runs) << c.command;
        // Polling at long intervals would fail here, and polling without a pause would fail the
        // next check, which allows a fiftieth of a second (20 ms) of processor time.
        EXPECT_LT(took, c.runs + milliseconds(100)) << c.command;
        EXPECT_LT(std::clock() - cpu, CLOCKS_PER_SEC / 50) << c.command;
    }
}

TEST_F(PrinterChannelTest, ReaderThatQuitsIsAFailureNotAKilledProcess) {
    // By default SIGPIPE would kill the test process at the first write to a closed pipe; ignored,
    // it leaves the write to fail with EPIPE.
    IgnoreSigpipe();
    {
        // Quits after the first byte: a later write meets EPIPE.
        PrinterChannel printer("|head -c 1 > /dev/null");
        EXPECT_EQ(FailureOf([&] {
                      // 1 << 20 is 1048576 bytes, far more than a pipe holds by default, so the
                      // writes cannot all succeed once the reader has gone. The first failure ends
                      // the loop.
                      for (int i = 0; i < (1 << 20); ++i) printer.PutChar('x');
                  }),
                  FailureCode::DeviceIoError);
        ClosePrinter(printer);
    }
    // Reads nothing: either a write or the close finds the report untaken.
    PrinterChannel printer("|true");
    // The command exits with 0, so its status alone would look like success. If the notes slip
    // into the pipe before it ends, the close has to report that they were never read.
    FailureCode code = FailureOf([&] { PrintPrinterNotes(printer); });
    const FailureCode atClose = ClosePrinter(printer);
    if (code == FailureCode::Normal) code = atClose;
    EXPECT_EQ(code, FailureCode::DeviceIoError);
}

// Whatever the command leaves running in its group when its shell ends is
// ended by the close, whether it takes SIGTERM, ignores it or is stopped.
TEST_F(PrinterChannelTest, NothingOfACommandOutlivesTheClose) {
    const std::string pids = (folder_ / "pids").string();
    const std::string tell = "echo $! >> '" + pids + "'; ";
    struct Case {
        std::string command;
        FailureCode atClose;
    };
    const Case cases[] = {
        {"sleep 77 & " + tell + "cat > /dev/null", FailureCode::Normal},
        {"(trap '' TERM; exec sleep 77) & " + tell + "cat > /dev/null", FailureCode::Normal},
        {"sleep 77 & " + tell + "kill -STOP $!; cat > /dev/null", FailureCode::Normal},
        {"(sleep 77 & " + tell + ") ; cat > /dev/null", FailureCode::Normal},  // an orphan
        {"sleep 77 & " + tell + "cat > /dev/null; exit 3", FailureCode::DeviceIoError},
        {"sleep 77 & " + tell + "exec sleep 5", FailureCode::DeviceTimeout},
    };
    for (const Case& c : cases) {
        fs::remove(pids);
        PrinterChannel printer("|" + c.command, std::chrono::milliseconds(300));
        PrintPrinterNotes(printer);
        EXPECT_EQ(ClosePrinter(printer), c.atClose) << c.command;
        std::ifstream started(pids);
        int count = 0;
        for (pid_t pid; started >> pid; ++count) {
            const bool left = fs::exists("/proc/" + std::to_string(pid));
            EXPECT_FALSE(left) << c.command << ": process " << pid << " is still there";
            if (left) ::kill(pid, SIGKILL);
        }
        EXPECT_EQ(count, 1) << c.command;
    }
}

TEST_F(PrinterChannelTest, CommandThatHangsIsAPrinterNotReady) {
    using std::chrono::milliseconds;
    struct Case {
        const char* command;
        int bytes;  // more than a pipe holds makes a write wait
    };
    // With exec the sleep takes the shell's place, so a single process is left to be ended. In the
    // last case cat finishes when its input ends, so the wait is for the command and not for the
    // bytes.
    const Case cases[] = {
        {"exec sleep 5", 1},                   // never reads: the close waits
        {"exec sleep 5", 1 << 20},             // never reads: a write waits
        {"cat > /dev/null; exec sleep 5", 1},  // reads all, never ends
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // The second argument is the patience, how long the channel waits for the printer; 200 ms
        // here keeps the test short.
        PrinterChannel printer(std::string("|") + c.command, milliseconds(200));
        FailureCode code = FailureOf([&] {
            for (int i = 0; i < c.bytes; ++i) printer.PutChar('x');
        });
        const FailureCode atClose = ClosePrinter(printer);
        if (code == FailureCode::Normal) code = atClose;
        EXPECT_EQ(code, FailureCode::DeviceTimeout) << c.command << ", " << c.bytes << " bytes";
        // The sleep lasts 5 seconds, so a shorter run proves that the channel gave up on the
        // command instead of waiting for its end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000)) << c.command;
    }
}

TEST(PrinterWriteFailureTest, SortsErrorsIntoFailureCodes) {
    // The error line is active low: a set LP_PERRORP bit means no error. LP_POUTPA works the other
    // way round, and set means the paper is out.
    constexpr int kReady = LP_PSELECD | LP_PERRORP;
    struct Case {
        int error;
        // The port's status bits, or nothing when the destination has none to give.
        std::optional<int> status;
        FailureCode code;
    };
    // Without a status the error number decides alone. For EIO the status refines the answer:
    // paper out, not selected or error line active each have their own code, and a status that
    // shows nothing wrong leaves the general I/O error.
    const Case cases[] = {
        {ENOSPC, std::nullopt, FailureCode::OutOfPaper},
        {EFBIG, std::nullopt, FailureCode::OutOfPaper},  // the file size limit
        {EDQUOT, std::nullopt, FailureCode::OutOfPaper},
        {ETIMEDOUT, std::nullopt, FailureCode::DeviceTimeout},
        {EAGAIN, std::nullopt, FailureCode::DeviceTimeout},
        {EPIPE, std::nullopt, FailureCode::DeviceIoError},
        {EIO, std::nullopt, FailureCode::DeviceIoError},  // not an lp device
        {EIO, kReady | LP_POUTPA, FailureCode::OutOfPaper},
        {EIO, LP_PERRORP, FailureCode::DeviceTimeout},  // not selected
        {EIO, LP_PSELECD, FailureCode::DeviceFault},    // error line active
        {EIO, kReady, FailureCode::DeviceIoError},
    };
    for (const Case& c : cases) {
        // In the message -1 stands for a status that is absent.
        EXPECT_EQ(PrinterWriteFailure(c.error, c.status), c.code)
            << c.error << " " << c.status.value_or(-1);
    }
}

}  // namespace
}  // namespace vorn
