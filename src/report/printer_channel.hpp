#pragma once
// The printer as an OutputSink: every character is handed to the destination
// at once (one byte, or its UTF-8 bytes when that set is asked for), lines end
// with CR LF, and the 81st character of a line begins a new line. The
// destination is opened by the first character.
//
// Destinations, in the notation of the VORN_PRINTER environment variable:
//   unset or empty   /dev/lp0, which must be a character device;
//   a device path    any character device (an lp port, a USB printer, a tty);
//   a file path      appended to, created when missing, never truncated;
//   "|command"       run by /bin/sh with the bytes on its standard input; its
//                    own output and messages are discarded. A command that
//                    takes no byte, or does not end, for kPrinterPatience is
//                    a printer that is not ready.
// A failure ends the run through FailRun with the printer's failure code.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "failure/failure.hpp"
#include "report/output_sink.hpp"
#include "report/printer_charset.hpp"

namespace vorn {

// How long a print command may keep the program waiting, at a write or at the
// close, before the run ends with DeviceTimeout.
inline constexpr std::chrono::milliseconds kPrinterPatience{30'000};

class PrinterChannel final : public OutputSink {
public:
    // Reads VORN_PRINTER when the first character is printed.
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

    bool IsOpen() const { return fd_ >= 0; }
    // The character set the bytes are sent in; code page 437 unless set.
    void UseCharset(PrinterCharset charset) { charset_ = charset; }

private:
    friend FailureCode ClosePrinter(PrinterChannel& channel);

    void Open();
    void OpenPath(const std::string& path, bool mustBeDevice);
    void PrepareDevice();
    void StartCommand(const std::string& command);
    void Send(unsigned char byte);
    std::optional<int> LineStatus() const;
    void WaitUntilWritable();
    FailureCode WaitForReader(std::chrono::steady_clock::time_point deadline);
    FailureCode FinishCommand();

    std::optional<std::string> destination_;
    std::chrono::milliseconds patience_ = kPrinterPatience;
    int fd_ = -1;
    int column_ = 0;
    PrinterCharset charset_ = PrinterCharset::Cp437;
    bool lpDevice_ = false;
    bool writeFailed_ = false;
    std::optional<unsigned> savedOutputModes_;  // of a tty, restored at close
    pid_t command_ = -1;
    std::optional<int> commandStatus_;  // once the command has been reaped
};

// Closes the destination if this run opened it, sending nothing more. A
// command is waited for: a non-zero exit, a death by a signal, or bytes it
// left unread give DeviceIoError; one still reading or running when its
// patience runs out gives DeviceTimeout and is left to finish on its own.
// Never ends the run itself.
FailureCode ClosePrinter(PrinterChannel& channel);

// How a failed write(2) of the printer is reported. lineStatus is the
// LPGETSTATUS word of an lp device, when there is one.
FailureCode PrinterWriteFailure(int errorNumber, std::optional<int> lineStatus);

}  // namespace vorn
