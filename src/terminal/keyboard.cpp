#include "terminal/keyboard.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "failure/failure.hpp"
#include "process/clock.hpp"
#include "terminal/signals.hpp"

namespace vorn {
namespace {

// Waits up to timeoutMs (-1: without limit) for input or a wake (a break, a
// continue, a resize) and feeds the reader what has come, or the time alone.
// Returns whether anything arrived.
bool TakeIn(Keyboard& k, int timeoutMs) {
    const int wake = KeyWaitWakeFd();
    pollfd fds[2] = {{k.fd, POLLIN, 0}, {wake, POLLIN, 0}};
    const nfds_t count = wake >= 0 ? 2 : 1;
    unsigned char bytes[4096];
    std::size_t size = 0;
    bool arrived = false;
    if (poll(fds, count, timeoutMs) > 0) {  // else a time-out or a signal
        // A wake: the break flag (or the continue, or the new size) tells what
        // it was; the pipe only had to wake the poll.
        arrived = count == 2 && (fds[1].revents & POLLIN);
        if (arrived) DrainKeyWaitWakes();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            const ssize_t got = read(k.fd, bytes, k.terminal ? 256 : sizeof bytes);
            if (got > 0) {
                size = static_cast<std::size_t>(got);
                arrived = true;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                k.atEnd = true;  // end of file, or EIO from a terminal that has gone
                arrived = true;
            }
        }
    }
    ReadKeys(k.reader, {reinterpret_cast<const char*>(bytes), size},
             MillisecondsOf(MonotonicClock::now()));
    // A stream's unfinished character is refused at its end; a terminal that
    // has gone ends the run.
    if (k.atEnd && !k.terminal) EndKeys(k.reader);
    return arrived;
}

// How long a wait may block: until the reader's deadline, or without limit.
int WaitLimit(const Keyboard& k) {
    const auto deadline = KeysDeadline(k.reader);
    if (!deadline) return -1;
    return MillisecondsUntil(MonotonicClock::time_point(std::chrono::milliseconds(*deadline)));
}

[[noreturn]] void InputEnded(const Keyboard& k) {
    // A terminal that has gone away ends the run quietly, through the same
    // closing sequence as every other ending.
    if (k.terminal) throw RunEnding{EndingKind::TerminalLost, FailureCode::Normal, {}};
    FailRun(FailureCode::InputPastEnd);
}

}  // namespace

Keyboard TerminalKeyboard(int fd, const std::vector<KeyString>& keyStrings,
                          const TextCharset& locale) {
    KeyWaitWakeFd();
    Keyboard k;
    k.fd = fd;
    k.terminal = true;
    k.reader = MakeKeyReader(KeySource::Terminal, locale);
    for (const KeyString& string : keyStrings) AddKeyString(k.reader, string.bytes, string.key);
    return k;
}

Keyboard RedirectedKeyboard(int fd, const TextCharset& charset) {
    KeyWaitWakeFd();
    Keyboard k;
    k.fd = fd;
    k.reader = MakeKeyReader(KeySource::Stream, charset);
    return k;
}

std::optional<Key> TakeKey(Keyboard& k) {
    for (;;) {
        if (TakeBreakRequest()) return keys::CtrlBreak;
        if (HasKey(k.reader)) {
            ++k.keysSinceWait;
            return *NextKey(k.reader);
        }
        if (k.atEnd) InputEnded(k);
        if (!TakeIn(k, 0)) return std::nullopt;
    }
}

void AwaitInput(Keyboard& k) {
    k.keysSinceWait = 0;
    TakeIn(k, WaitLimit(k));
}

bool KeyWaiting(Keyboard& k) {
    if (BreakRequested() || HasKey(k.reader)) return true;
    if (!k.atEnd) TakeIn(k, 0);
    return BreakRequested() || HasKey(k.reader);
}

void DiscardKeys(Keyboard& k) {
    TakeBreakRequest();
    DrainKeyWaitWakes();
    if (!k.terminal) return;  // a file's remaining bytes were not typed ahead
    tcflush(k.fd, TCIFLUSH);
    while (!k.atEnd && TakeIn(k, 0)) {
    }
    DropKeys(k.reader);
}

bool EnterRawMode() {
    const int fd = TakenTerminal();
    termios current{};
    if (fd < 0 || tcgetattr(fd, &current) != 0) return false;
    SaveTerminalModes(current);
    termios raw = current;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
    // tcsetattr succeeds when any one change applied: check them all.
    termios now{};
    if (tcgetattr(fd, &now) != 0) return false;
    return (now.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 &&
           (now.c_iflag & (IXON | ICRNL)) == 0 && (now.c_oflag & OPOST) == 0 &&
           now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

}  // namespace vorn
