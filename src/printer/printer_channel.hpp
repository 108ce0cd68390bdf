#pragma once
// The printer as an OutputSink: every character is handed to the destination
// at once (its bytes in the printer's character set), lines end with CR LF,
// and the 81st character of a line begins a new line. The destination, and
// the character set, are chosen when the first character is printed.
//
// Destinations, in the notation of the VORN_PRINTER environment variable:
//   unset or empty   /dev/lp0, which must be a character device;
//   a device path    any character device (an lp port, a USB printer, a tty),
//                    or a FIFO that has a reader; a missing path under /dev
//                    is a missing device;
//   a file path      appended to, created when missing (outside /dev), never
//                    truncated; held from the open to the close, so runs
//                    print one by one;
//   "|command"       run by /bin/sh with the bytes on its standard input, as a
//                    spooler wants text: in UTF-8 (the C locale: as they are), and
//                    with nothing after the report's last form feed (a line
//                    end there would start a blank page). Its own output and
//                    messages reach the user on standard error.
// A printer that takes no byte for its patience is a printer that is not
// ready. A failure ends the run through FailRun with the printer's code.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "failure/failure.hpp"
#include "report/output_sink.hpp"
#include "printer/printer_charset.hpp"
#include "printer/printer_destination.hpp"

namespace vorn {

class PrinterChannel final : public OutputSink {
public:
    // The first parallel port, unless UseDestination names another.
    PrinterChannel();
    // A fixed destination in the same notation.
    explicit PrinterChannel(std::string destination,
                            std::chrono::milliseconds patience = kPrinterPatience);
    // Closes a channel left open, without reporting; ClosePrinter reports.
    ~PrinterChannel() override;
    PrinterChannel(const PrinterChannel&) = delete;
    PrinterChannel& operator=(const PrinterChannel&) = delete;

    // Neither of these opens the destination.
    int Column() const override;
    int Width() const override;
    void PutChar(unsigned char c) override;
    void PutLineEnd() override;

    bool IsOpen() const { return destination_ != nullptr; }
    // Who is told of what a signal ending must undo; set it before printing.
    void SetWatch(PrinterWatch watch);
    // The destination in the same notation, and its patience, before the
    // first character.
    void UseDestination(std::string destination,
                        std::chrono::milliseconds patience = kPrinterPatience);
    // What the character set is chosen from; with nothing named, code page
    // 437 for a device or a file, and UTF-8 for a command.
    void UseCharset(PrinterCharsetChoice choice) { choice_ = std::move(choice); }
    // Keeps a command's output and messages for TakeMessages, for a run whose
    // standard error shares the screen; otherwise the command writes them on
    // standard error as they come.
    void CollectMessages() { collect_ = true; }
    // What the user is to read on standard error about the printing: a
    // command's output when collected, and why the printer could not be used.
    std::string TakeMessages() { return std::exchange(messages_, {}); }

private:
    friend FailureCode ClosePrinter(PrinterChannel& channel);

    void Open();
    void OpenPath(const std::string& path, bool mustBeDevice);
    void Send(unsigned char byte) { destination_->Send(byte); }
    void SendLineEnd();

    std::string named_;  // empty: the first parallel port
    std::chrono::milliseconds patience_ = kPrinterPatience;
    int column_ = 0;
    PrinterCharsetChoice choice_;
    TextCharset charset_;
    bool command_ = false;        // the destination is a print command
    bool afterFormFeed_ = false;  // the last character was a form feed
    bool lineEndHeld_ = false;    // a command's line end after a form feed, not sent yet
    bool collect_ = false;
    std::string messages_;
    PrinterWatch watch_;
    std::unique_ptr<PrinterDestination> destination_;
};

// Closes the destination if this run opened it, sending nothing more; the
// result says whether the printer got the report (a print command that
// failed, or ended with it untaken, or never ended). Never ends the run.
FailureCode ClosePrinter(PrinterChannel& channel);

}  // namespace vorn
