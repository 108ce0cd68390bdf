/*
 * Writes text whole to the standard streams and holds messages back while the terminal is in use.
 * Between HoldMessages and SendHeldMessages, WriteMessage only adds to gHeld; otherwise it goes
 * straight to standard error. A keeper, when set, is told of each change to the held text.
 */
#include "process/standard_streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn {
namespace {

// Messages waiting for the hand-back; `holding` while the run has the terminal.
struct HeldMessages {
    bool holding = false;
    std::string text;
    HeldMessagesKeeper keep = nullptr;
};

HeldMessages gHeld;

}  // namespace

void FillClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // open takes the lowest free number, usually fd itself, which must then stay open. Being
        // read-only, it makes a write to a filled stream fail with EBADF instead of vanishing.
        const int null = open("/dev/null", O_RDONLY);
        if (null != -1 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool WriteAll(int fd, std::string_view data, std::size_t* calls) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        // Counts attempts, including interrupted and refused ones.
        if (calls != nullptr) ++*calls;
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else {
            // A write of 0 bytes sets no errno, so callers would report a stale one.
            if (n == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

bool WriteStandardOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text); }

std::string WriteErrorText(int errorNumber) {
    std::string text = "vorn: write error: ";
    text += std::strerror(errorNumber);
    return text;
}

void WriteMessage(std::string_view text) {
    std::string line(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    if (gHeld.holding) {
        gHeld.text += line;
        // The keeper gets the whole text so far, not just the new line.
        if (gHeld.keep != nullptr) gHeld.keep(gHeld.text);
        return;
    }
    const int saved = errno;
    WriteAll(STDERR_FILENO, line);  // a standard error that fails has no one to tell
    errno = saved;
}

void ReportWriteError(int errorNumber) { WriteMessage(WriteErrorText(errorNumber)); }

void HoldMessages() { gHeld.holding = true; }

void KeepHeldMessagesWith(HeldMessagesKeeper keep) { gHeld.keep = keep; }

void SendHeldMessages() {
    gHeld.holding = false;
    const std::string text = std::move(gHeld.text);
    // A moved-from string has an unspecified value; cleared, it can hold messages again.
    gHeld.text.clear();
    if (gHeld.keep != nullptr) gHeld.keep({});
    const int saved = errno;
    WriteAll(STDERR_FILENO, text);
    errno = saved;
}

}  // namespace vorn
