#include "printer/printer_device.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace vorn {

namespace {

class DevicePrinter final : public PrinterDestination {
public:
    DevicePrinter(int fd, mode_t kind, std::chrono::milliseconds patience,
                  const PrinterWatch& watch)
        : fd_(fd), patience_(patience), watch_(watch) {
        if (kind == S_IFIFO) {
            queued_ = FIONREAD;
            fifo_ = true;
        } else {
            Prepare();
        }
    }
    ~DevicePrinter() override { Close(); }
    DevicePrinter(const DevicePrinter&) = delete;
    DevicePrinter& operator=(const DevicePrinter&) = delete;

    void Send(unsigned char byte) override;
    FailureCode Close() override;

private:
    void Prepare();
    std::optional<int> LineStatus() const;

    int fd_;
    std::chrono::milliseconds patience_;
    const PrinterWatch& watch_;
    unsigned long queued_ = 0;  // how to ask what the printer has not taken yet
    bool fifo_ = false;
    bool failed_ = false;  // a write failed: nothing more is waited for
    bool lpPort_ = false;
    bool ttyModesChanged_ = false;
    bool timedOut_ = false;
    termios saved_{};
};

void DevicePrinter::Prepare() {
    if (::isatty(fd_)) {
        // No output processing: CR LF must not become CR CR LF. The watch
        // hears of it first, so a signal at any moment finds the modes to
        // put back.
        queued_ = TIOCOUTQ;
        if (::tcgetattr(fd_, &saved_) == 0) {
            termios raw = saved_;
            raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            ttyModesChanged_ = true;
            if (watch_.ttyModes) watch_.ttyModes(fd_, &saved_);
            ::tcsetattr(fd_, TCSANOW, &raw);
        }
        return;
    }
    // The lp driver otherwise waits forever on a printer that is out of paper
    // or off line; told to abort, it reports the fault at the first byte.
    int status = 0;
    if (::ioctl(fd_, LPGETSTATUS, &status) == 0) {
        lpPort_ = true;
        ::ioctl(fd_, LPABORT, 1);
    }
}

std::optional<int> DevicePrinter::LineStatus() const {
    int status = 0;
    if (lpPort_ && ::ioctl(fd_, LPGETSTATUS, &status) == 0) return status;
    return std::nullopt;
}

void DevicePrinter::Send(unsigned char byte) {
    const int error = WriteWithPatience(fd_, byte, patience_, queued_);
    if (error == 0) return;
    failed_ = true;
    if (error < 0) FailRun(FailureCode::DeviceUnavailable);
    timedOut_ = error == ETIMEDOUT;
    FailRun(PrinterWriteFailure(error, LineStatus()));
}

FailureCode DevicePrinter::Close() {
    if (fd_ < 0) return FailureCode::Normal;
    // A FIFO's reader has the report only once it has read it: bytes left
    // in the pipe are lost with the last reader.
    FailureCode result = FailureCode::Normal;
    if (fifo_ && !failed_) {
        const int taken = AwaitTaken(fd_, patience_);
        if (taken != 0) {
            result = taken == ETIMEDOUT ? FailureCode::DeviceTimeout : FailureCode::DeviceIoError;
        }
    }
    if (ttyModesChanged_) {
        // What a stopped line still holds would keep the close waiting for it.
        if (timedOut_) ::tcflush(fd_, TCOFLUSH);
        ::tcsetattr(fd_, TCSANOW, &saved_);
        ttyModesChanged_ = false;
        if (watch_.ttyModes) watch_.ttyModes(-1, nullptr);
    }
    if (lpPort_) ::ioctl(fd_, LPABORT, 0);  // the port's setting outlives the close
    // A driver may report a failed write only here.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) return FailureCode::DeviceIoError;
    return result;
}

}  // namespace

std::unique_ptr<PrinterDestination> OpenPrinterDevice(const std::string& path, mode_t kind,
                                                      std::chrono::milliseconds patience,
                                                      const PrinterWatch& watch) {
    // Non-blocking: neither a serial line without carrier at the open nor a
    // stalled printer at a write may hold the run beyond its patience. A FIFO
    // without a reader fails to open (ENXIO) instead of waiting for one.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) FailRun(FailureCode::DeviceUnavailable);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || (opened.st_mode & S_IFMT) != kind) {
        ::close(fd);
        FailRun(FailureCode::DeviceUnavailable);
    }
    return std::make_unique<DevicePrinter>(fd, kind, patience, watch);
}

}  // namespace vorn
