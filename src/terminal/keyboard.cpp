#include "terminal/keyboard.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "failure/failure.hpp"
#include "signals/signals.hpp"
#include "terminal/terminfo_keys.hpp"

namespace vorn {
namespace {

std::int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Redirected input: skips a line feed that completes a CR LF line end, then
// tells whether a byte is there.
bool StreamHasKey(Keyboard& k) {
    while (k.bufferPos < k.buffer.size() && k.buffer[k.bufferPos] == '\n' &&
           k.afterCarriageReturn) {
        ++k.bufferPos;
        k.afterCarriageReturn = false;
    }
    if (k.bufferPos == k.buffer.size()) {
        k.buffer.clear();
        k.bufferPos = 0;
        return false;
    }
    return true;
}

Key StreamTakeKey(Keyboard& k) {
    const Key key = k.buffer[k.bufferPos++];
    k.afterCarriageReturn = key == '\r';
    // A lone line feed ends a line of a Unix text file.
    return key == '\n' ? keys::Enter : key;
}

bool HasReadyKey(Keyboard& k) {
    if (!k.terminal) return StreamHasKey(k);
    DecoderTick(k.decoder, NowMs());
    return DecoderHasKey(k.decoder);
}

Key TakeReadyKey(Keyboard& k) { return k.terminal ? DecoderPopKey(k.decoder) : StreamTakeKey(k); }

// Waits up to timeoutMs (-1: without limit) for input or a wake (a break, a
// continue, a resize) and takes in what has arrived. Returns whether anything
// arrived.
bool ReadInput(Keyboard& k, int timeoutMs) {
    const int wake = KeyWaitWakeFd();
    pollfd fds[2] = {{k.fd, POLLIN, 0}, {wake, POLLIN, 0}};
    const nfds_t count = wake >= 0 ? 2 : 1;
    if (poll(fds, count, timeoutMs) <= 0) return false;  // time-out or a signal
    // A wake: the break flag (or the continue, or the new size) tells what it
    // was; the pipe only had to wake the poll.
    const bool woken = count == 2 && (fds[1].revents & POLLIN);
    if (woken) DrainKeyWaitWakes();
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return woken;
    unsigned char bytes[4096];
    const ssize_t got = read(k.fd, bytes, k.terminal ? 256 : sizeof bytes);
    if (got > 0) {
        if (k.terminal) {
            const std::int64_t now = NowMs();
            for (ssize_t i = 0; i < got; ++i) DecoderFeed(k.decoder, bytes[i], now);
        } else {
            DecodeInput(k.input,
                        {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(got)},
                        k.buffer);
        }
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return woken;
    k.atEnd = true;  // end of file, or EIO from a terminal that has gone
    if (!k.terminal) EndInput(k.input, k.buffer);
    return true;
}

int WaitLimit(const Keyboard& k) {
    if (!k.terminal) return -1;
    const auto deadline = DecoderDeadline(k.decoder);
    if (!deadline) return -1;
    const std::int64_t left = *deadline - NowMs();
    return left <= 0 ? 0 : static_cast<int>(left);
}

[[noreturn]] void InputEnded(const Keyboard& k) {
    // A terminal that has gone away ends the run quietly, through the same
    // closing sequence as every other ending.
    if (k.terminal) throw RunEnding{EndingKind::TerminalLost, FailureCode::Normal, {}};
    FailRun(FailureCode::InputPastEnd);
}

}  // namespace

Keyboard TerminalKeyboard(int fd, const char* termName, const TextCharset& locale) {
    KeyWaitWakeFd();
    Keyboard k;
    k.fd = fd;
    k.terminal = true;
    k.decoder = MakeKeyDecoder();
    // A terminal is taken to send UTF-8 unless the locale names a set of
    // single bytes; the C locale says nothing about the terminal.
    if (!locale.utf8 && !locale.bytesAsCodes) k.decoder.singleBytes = ByteKeysOf(locale);
    // Without a terminfo entry the built-in forms (those of xterm, tmux and
    // the Linux console) are all the keys there are to know: nothing to do.
    if (termName != nullptr && *termName != '\0') {
        [[maybe_unused]] const bool known = AddTerminfoKeys(k.decoder, termName);
    }
    return k;
}

Keyboard RedirectedKeyboard(int fd, const TextCharset& charset) {
    KeyWaitWakeFd();
    Keyboard k;
    k.fd = fd;
    k.input = InputDecoderFor(charset);
    return k;
}

Key WaitKey(Keyboard& k, const std::function<void()>& show) {
    for (;;) {
        if (TakeBreakRequest()) return keys::CtrlBreak;
        if (HasReadyKey(k)) {
            // Input that never lets the wait block (`yes | vorn`) still has
            // the screen shown every so many keys: what the run writes waits
            // for the next showing, and must not grow without end.
            if (show && k.keysUnshown >= kKeysBetweenShowings) {
                k.keysUnshown = 0;
                show();
            }
            ++k.keysUnshown;
            return TakeReadyKey(k);
        }
        if (k.atEnd) InputEnded(k);
        if (ReadInput(k, 0)) continue;
        if (show) {
            k.keysUnshown = 0;
            show();
        }
        ReadInput(k, WaitLimit(k));
    }
}

bool KeyWaiting(Keyboard& k) {
    if (BreakRequested()) return true;
    if (HasReadyKey(k)) return true;
    if (!k.atEnd) ReadInput(k, 0);
    return BreakRequested() || HasReadyKey(k);
}

void DiscardKeys(Keyboard& k) {
    TakeBreakRequest();
    DrainKeyWaitWakes();
    if (!k.terminal) return;  // a file's remaining bytes were not typed ahead
    tcflush(k.fd, TCIFLUSH);
    while (!k.atEnd && ReadInput(k, 0)) {
    }
    DecoderReset(k.decoder);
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
