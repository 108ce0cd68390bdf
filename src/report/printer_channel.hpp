#pragma once
// The printer as an OutputSink: every character is handed to the destination
// at once (one byte, or its UTF-8 bytes when that set is asked for), lines end
// with CR LF, and the 81st character of a line begins a new line. The
// destination is opened by the first character.
//
// Destinations, in the notation of the VORN_PRINTER environment variable:
//   unset or empty   /dev/lp0, which must be a character device;
//   a device path    any character device (an lp port, a USB printer, a tty),
//                    or a FIFO that has a reader;
//   a file path      appended to, created when missing, never truncated; held
//                    from the open to the close, so runs print one by one;
//   "|command"       run by /bin/sh with the bytes on its standard input; its
//                    own output and messages are discarded.
// A printer that takes no byte for its patience is a printer that is not
// ready. A failure ends the run through FailRun with the printer's code.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "failure/failure.hpp"
#include "report/output_sink.hpp"
#include "report/printer_charset.hpp"
#include "report/printer_destination.hpp"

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
    // The destination in the same notation, before the first character.
    void UseDestination(std::string destination);
    // The character set the bytes are sent in; code page 437 unless set.
    void UseCharset(PrinterCharset charset) { charset_ = charset; }

private:
    friend FailureCode ClosePrinter(PrinterChannel& channel);

    void Open();
    void OpenPath(const std::string& path, bool mustBeDevice);
    void Send(unsigned char byte) { destination_->Send(byte); }

    std::string named_;  // empty: the first parallel port
    std::chrono::milliseconds patience_ = kPrinterPatience;
    int column_ = 0;
    PrinterCharset charset_ = PrinterCharset::Cp437;
    PrinterWatch watch_;
    std::unique_ptr<PrinterDestination> destination_;
};

// Closes the destination if this run opened it, sending nothing more; the
// result says whether the printer got the report (a print command that
// failed, or ended with it untaken, or never ended). Never ends the run.
FailureCode ClosePrinter(PrinterChannel& channel);

}  // namespace vorn
