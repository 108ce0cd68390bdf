#pragma once
// What the printer channel writes to: a device (or FIFO), a file or a print
// command, one small type each behind this interface. The channel keeps the
// column and the line ends; a destination only takes bytes and is closed.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>

#include "failure/failure.hpp"

namespace vorn {

// How long a printer may take no byte before the run ends with DeviceTimeout,
// unless the run is given another patience at its entry. Every byte it takes
// starts the patience again; the same patience bounds the wait for a printer
// file that another run holds and for a command to end.
inline constexpr std::chrono::milliseconds kPrinterPatience{30'000};

// What a signal ending must undo of the printer, told as it changes.
struct PrinterWatch {
    // A tty printer's modes were changed: fd and the modes to put back;
    // (-1, nullptr) once they are back.
    std::function<void(int fd, const termios* saved)> ttyModes;
    // A print command was started in its own process group; -1 once it has been reaped.
    std::function<void(pid_t group)> commandGroup;
};

class PrinterDestination {
public:
    virtual ~PrinterDestination() = default;
    // Hands one byte to the printer; a failure ends the run through FailRun.
    virtual void Send(unsigned char byte) = 0;
    // Sends nothing more and lets the printer go; never ends the run. Only
    // the first call does anything.
    virtual FailureCode Close() = 0;
};

// Writes one byte to fd, which may be non-blocking: while the printer has no
// room, waits for it as long as the patience lasts. `queued` is the ioctl
// that tells how many bytes the destination holds that the printer has not
// taken yet (FIONREAD for a pipe, TIOCOUTQ for a tty), 0 when there is none:
// while that number falls the printer is taking bytes, which starts the
// patience again. Returns 0 when written, -1 when the write took nothing
// without an error, ETIMEDOUT when the patience ran out, or the errno of the
// failed write.
int WriteWithPatience(int fd, unsigned char byte, std::chrono::milliseconds patience,
                      unsigned long queued = 0);

// After the last byte, waits until the reader of the pipe or FIFO `fd` has
// taken every byte it holds (FIONREAD falls to 0). A pipe tells no one when it
// is read, so the amount is looked at after a millisecond, then at doubling
// pauses up to LookInterval, and at once when the reader goes; each byte
// taken starts the patience again. Returns 0 when all was taken, EPIPE when
// the reader went away with bytes unread, ETIMEDOUT when the patience ran out.
int AwaitTaken(int fd, std::chrono::milliseconds patience);

// How often a waiting printer's progress is looked at: a tenth of the
// patience, at most a second.
std::chrono::milliseconds LookInterval(std::chrono::milliseconds patience);

// How a failed write(2) of the printer is reported. lineStatus is the
// LPGETSTATUS word of an lp device, when there is one.
FailureCode PrinterWriteFailure(int errorNumber, std::optional<int> lineStatus);

}  // namespace vorn
