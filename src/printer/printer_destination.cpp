#include "printer/printer_destination.hpp"

#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "process/clock.hpp"

namespace vorn {

namespace {

using Clock = MonotonicClock;

// How long to pause before trying a driver again that reports room it does
// not have (the lp driver has no poll of its own and is always "ready").
constexpr int kRetryPauseMs = 20;

}  // namespace

std::chrono::milliseconds LookInterval(std::chrono::milliseconds patience) {
    using std::chrono::milliseconds;
    return std::clamp(patience / 10, milliseconds(10), milliseconds(1000));
}

namespace {

// Bytes held for the printer, or -1 when the destination cannot tell.
int Queued(int fd, unsigned long request) {
    int count = 0;
    return request != 0 && ::ioctl(fd, request, &count) == 0 ? count : -1;
}

}  // namespace

int WriteWithPatience(int fd, unsigned char byte, std::chrono::milliseconds patience,
                      unsigned long queued) {
    std::optional<Clock::time_point> deadline;
    int held = -1;
    bool saidReady = false;
    bool cannotTell = false;
    for (;;) {
        const ssize_t written = ::write(fd, &byte, 1);
        if (written == 1) return 0;
        if (written == 0) return -1;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return errno;
        const int now = Queued(fd, queued);
        if (!deadline || (now >= 0 && now < held)) {
            deadline = Clock::now() + patience;  // a byte was taken just now
        }
        held = now;
        int wait = MillisecondsUntil(*deadline);
        if (wait == 0) return ETIMEDOUT;
        if (held >= 0) wait = std::min(wait, static_cast<int>(LookInterval(patience).count()));
        cannotTell = cannotTell || saidReady;
        pollfd room{fd, POLLOUT, 0};
        const int ready =
            cannotTell ? ::poll(nullptr, 0, std::min(wait, kRetryPauseMs)) : ::poll(&room, 1, wait);
        saidReady = ready > 0;  // writable, or broken: the next write tells which
    }
}

int AwaitTaken(int fd, std::chrono::milliseconds patience) {
    Clock::time_point deadline = Clock::now() + patience;
    const int longest = static_cast<int>(LookInterval(patience).count());
    int before = -1;
    int pause = 1;
    for (;;) {
        // Whether the reader has gone, then what it left: read in that
        // order, a reader that took the last byte and went is no failure.
        pollfd reader{fd, 0, 0};  // a pipe without readers reports POLLERR
        const bool gone = ::poll(&reader, 1, 0) > 0 && (reader.revents & POLLERR);
        int unread = 0;
        if (::ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) return 0;
        if (gone) return EPIPE;
        const Clock::time_point now = Clock::now();
        if (before >= 0 && unread < before) deadline = now + patience;
        before = unread;
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) return ETIMEDOUT;
        ::poll(&reader, 1, std::min(wait, pause));
        pause = std::min(pause * 2, longest);
    }
}

FailureCode PrinterWriteFailure(int errorNumber, std::optional<int> lineStatus) {
    switch (errorNumber) {
        case ENOSPC:
        case EFBIG:  // the file size limit
        case EDQUOT: return FailureCode::OutOfPaper;
        case ETIMEDOUT:
        case EAGAIN: return FailureCode::DeviceTimeout;
        case EIO:
            if (lineStatus) {
                if (*lineStatus & LP_POUTPA) return FailureCode::OutOfPaper;
                if (!(*lineStatus & LP_PSELECD)) return FailureCode::DeviceTimeout;
                if (!(*lineStatus & LP_PERRORP)) {  // active low
                    return FailureCode::DeviceFault;
                }
            }
            return FailureCode::DeviceIoError;
        default: return FailureCode::DeviceIoError;
    }
}

}  // namespace vorn
