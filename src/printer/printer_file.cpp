#include "printer/printer_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "process/clock.hpp"

namespace vorn {

namespace {

using Clock = MonotonicClock;

// A holder that lets go without closing the file (flock -u) raises no
// event: such a release is seen at the next look.
constexpr int kLookAgainMs = 1000;

class FilePrinter final : public PrinterDestination {
public:
    FilePrinter(int fd, std::chrono::milliseconds patience) : fd_(fd), patience_(patience) {}
    ~FilePrinter() override { Close(); }
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    void Send(unsigned char byte) override {
        const int error = WriteWithPatience(fd_, byte, patience_);
        if (error < 0) FailRun(FailureCode::DeviceUnavailable);
        if (error > 0) FailRun(PrinterWriteFailure(error, std::nullopt));
    }

    // Closing lets the file go for the next run.
    FailureCode Close() override {
        if (fd_ < 0) return FailureCode::Normal;
        // A file system may report a failed write only here.
        if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
            return FailureCode::DeviceIoError;
        }
        return FailureCode::Normal;
    }

private:
    int fd_;
    std::chrono::milliseconds patience_;
};

// An inotify descriptor that becomes readable whenever the open file is
// closed by anyone, as the run holding it does at its end; -1 when there is
// none to be had.
int WatchCloses(int fd) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::inotify_add_watch(watch, self.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(watch);
        return -1;
    }
    return watch;
}

void DiscardEvents(int watch) {
    char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    }
}

// flock rather than a POSIX record lock: it belongs to the open file, not to
// the process, so no other descriptor of the file that the process closes
// can drop it, and flock(1) takes the same lock, so a script can hold the
// printer file too. A file system that has no locks is printed to unheld.
bool HoldFile(int fd, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    int closes = -1;
    bool watching = false;
    bool held = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            held = true;
            break;
        }
        if (!watching) {
            closes = WatchCloses(fd);
            watching = true;
            continue;  // try again: the holder may have let go before the watch
        }
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) break;
        pollfd closed{closes, POLLIN, 0};
        ::poll(&closed, closes >= 0 ? 1 : 0, std::min(wait, kLookAgainMs));
        if (closes >= 0) DiscardEvents(closes);
    }
    if (closes >= 0) ::close(closes);
    return held;
}

}  // namespace

std::unique_ptr<PrinterDestination> OpenPrinterFile(const std::string& path,
                                                    std::chrono::milliseconds patience) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_APPEND | O_CREAT, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) FailRun(FailureCode::DeviceUnavailable);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        FailRun(FailureCode::DeviceUnavailable);
    }
    if (!HoldFile(fd, patience)) {
        ::close(fd);
        FailRun(FailureCode::DeviceTimeout);
    }
    return std::make_unique<FilePrinter>(fd, patience);
}

}  // namespace vorn
