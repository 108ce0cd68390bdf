#include "terminal/keyboard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "failure/failure.hpp"
#include "support/pty.hpp"
#include "terminal/signals.hpp"
#include "terminal/terminal_caps.hpp"

namespace vorn {
namespace {

// A pipe holding `bytes`, its writing end closed.
int PipeWith(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    return fds[0];
}

// The next key, waited for as long as it takes.
Key WaitKey(Keyboard& keyboard) {
    for (;;) {
        if (const std::optional<Key> key = TakeKey(keyboard)) return *key;
        AwaitInput(keyboard);
    }
}

// Every key up to the end of the input; the end itself must be
// "Input past end of file".
std::vector<Key> KeysUntilEnd(Keyboard& keyboard) {
    std::vector<Key> out;
    try {
        for (;;) out.push_back(WaitKey(keyboard));
    } catch (const RunEnding& ending) {
        EXPECT_EQ(ending.kind, EndingKind::Failure);
        EXPECT_EQ(ending.code, FailureCode::InputPastEnd);
    }
    return out;
}

TEST(KeyboardTest, RedirectedBytesAreTypedCodesWithLinuxLineEnds) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {"ab\r", {'a', 'b', keys::Enter}},
        {"ab\n", {'a', 'b', keys::Enter}},
        {"a\r\nb\r\n", {'a', keys::Enter, 'b', keys::Enter}},
        {"\n\n", {keys::Enter, keys::Enter}},
        {"\r\r\n\n", {keys::Enter, keys::Enter, keys::Enter}},
        {"a\n\r", {'a', keys::Enter, keys::Enter}},
        // no decoding: Esc, DEL and bytes above 127 are the codes themselves
        {"\x1b[A\x7f\xe9\x08\x03", {27, '[', 'A', 127, 0xE9, 8, 3}},
        {std::string("\0", 1), {0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Keyboard keyboard = RedirectedKeyboard(PipeWith(c.bytes));
        EXPECT_EQ(KeysUntilEnd(keyboard), c.keys) << testing::PrintToString(c.bytes);
        close(keyboard.fd);
    }
}

TEST(KeyboardTest, RedirectedBytesInAUtf8LocaleAreCharacters) {
    // a character across the boundary of two reads, then one cut short by the end
    const std::string bytes = std::string(4095, 'a') + "\xc3\xa9\r\n\xc5\x84\xff\n\xe2\x96";
    std::vector<Key> expected(4095, 'a');
    expected.insert(expected.end(), {0x82, keys::Enter, keys::RefusedChar, keys::RefusedChar,
                                     keys::Enter, keys::RefusedChar});
    Keyboard keyboard = RedirectedKeyboard(PipeWith(bytes), *FindTextCharset("UTF-8"));
    EXPECT_EQ(KeysUntilEnd(keyboard), expected);
    close(keyboard.fd);
}

TEST(KeyboardTest, KeyWaitingOnRedirectedInput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Keyboard keyboard = RedirectedKeyboard(fds[0]);
    EXPECT_FALSE(KeyWaiting(keyboard));
    ASSERT_EQ(write(fds[1], "x\r\n", 3), 3);
    EXPECT_TRUE(KeyWaiting(keyboard));
    EXPECT_EQ(WaitKey(keyboard), 'x');
    EXPECT_EQ(WaitKey(keyboard), keys::Enter);
    EXPECT_FALSE(KeyWaiting(keyboard));  // the LF of CR LF is no key
    EXPECT_EQ(TakeKey(keyboard), std::nullopt);
    close(fds[1]);
    EXPECT_FALSE(KeyWaiting(keyboard));
    close(fds[0]);
}

using test::Pty;

TEST(KeyboardTest, RawModeIsSetAndHandedBack) {
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    TakeTerminal(pty.slave);
    ASSERT_TRUE(EnterRawMode());
    ASSERT_TRUE(TerminalModesSaved());

    termios raw{};
    ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    // Ctrl-C arrives as a code, Enter as CR, bytes one at a time.
    Keyboard keyboard = TerminalKeyboard(pty.slave, {});
    pty.Type("\x03\r");
    EXPECT_EQ(WaitKey(keyboard), 3);
    EXPECT_EQ(WaitKey(keyboard), keys::Enter);

    HandBackModes();
    EXPECT_FALSE(TerminalModesSaved());
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
    TakeTerminal(-1);
    EXPECT_FALSE(EnterRawMode());
}

// The terminal sends in the locale's set: UTF-8 in a UTF-8 locale and in the
// C locale, which says nothing of the terminal; one byte a character in a
// locale of single bytes.
TEST(KeyboardTest, TerminalCharactersInTheLocalesSet) {
    const struct {
        TextCharset locale;
        const char* typed;
        std::vector<Key> keys;
    } cases[] = {
        {*FindTextCharset("UTF-8"), "\xc3\xa9\r", {0x82, keys::Enter}},
        {Cp437Charset(), "\xc3\xa9\r", {0x82, keys::Enter}},
        {*FindTextCharset("ISO-8859-1"), "\xe9\xfc\r", {0x82, 0x81, keys::Enter}},
    };
    for (const auto& c : cases) {
        Pty pty;
        TakeTerminal(pty.slave);
        ASSERT_TRUE(EnterRawMode());
        Keyboard keyboard = TerminalKeyboard(pty.slave, {}, c.locale);
        pty.Type(c.typed);
        std::vector<Key> got;
        for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(WaitKey(keyboard));
        EXPECT_EQ(got, c.keys) << testing::PrintToString(std::string(c.typed));
        HandBackModes();
        TakeTerminal(-1);
    }
}

TEST(KeyboardTest, TerminalKeysAreDecodedAndTypedAheadKeysStay) {
    Pty pty;
    TakeTerminal(pty.slave);
    ASSERT_TRUE(EnterRawMode());
    Keyboard keyboard = TerminalKeyboard(pty.slave, ReadTerminalCaps(pty.slave, "linux").keys);
    // Typed before anyone asks: still there afterwards, each taken without a wait.
    pty.Type("\x1b[1;5D\xc3\xa9\x1b\t");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(KeyWaiting(keyboard));
    EXPECT_EQ(TakeKey(keyboard), keys::CtrlLeft);
    EXPECT_EQ(TakeKey(keyboard), 0x82);
    EXPECT_EQ(TakeKey(keyboard), keys::ShiftTab);  // terminfo's kcbt for linux
    EXPECT_EQ(keyboard.keysSinceWait, 3u);
    EXPECT_FALSE(KeyWaiting(keyboard));

    // A lone Esc comes out once its 50 ms have passed, after a wait.
    pty.Type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitKey(keyboard), keys::Esc);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(kEscapeTimeoutMs - 5));
    EXPECT_EQ(keyboard.keysSinceWait, 1u);

    pty.Type("abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DiscardKeys(keyboard);
    EXPECT_FALSE(KeyWaiting(keyboard));
    HandBackModes();
}

// The key strings come with the terminal's other capabilities, from one
// reading of terminfo.
TEST(KeyboardTest, TerminfoKeysForAnUnknownTerminal) {
    EXPECT_TRUE(ReadTerminalCaps(-1, "no-such-terminal-here").keys.empty());
    const Keyboard keyboard = TerminalKeyboard(-1, ReadTerminalCaps(-1, "xterm-256color").keys);
    EXPECT_EQ(keyboard.reader.sequences.at("\x1b[1;5D"), keys::CtrlLeft);  // kLFT5
    EXPECT_EQ(keyboard.reader.sequences.at("\x1b[1;3P"), keys::AltF1);     // kf49
}

std::atomic<int> gInterrupts{0};
void OnInterrupt(int) {
    ++gInterrupts;
    RequestBreak();
}

// A SIGINT from outside while a key is awaited is taken as Ctrl+Break.
TEST(KeyboardTest, BreakRequestFromASignalWakesTheWait) {
    Pty pty;
    TakeTerminal(pty.slave);
    ASSERT_TRUE(EnterRawMode());
    Keyboard keyboard = TerminalKeyboard(pty.slave, {});
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &action, &previous), 0);

    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(getpid(), SIGINT);
    });
    EXPECT_EQ(TakeKey(keyboard), std::nullopt);
    AwaitInput(keyboard);  // until the signal's wake
    EXPECT_EQ(TakeKey(keyboard), keys::CtrlBreak);
    sender.join();
    EXPECT_EQ(gInterrupts.load(), 1);

    // Requested while nothing waits: it waits as a key for the next question,
    // ahead of what was typed; discarding drops it.
    pty.Type("x");
    RequestBreak();
    EXPECT_TRUE(KeyWaiting(keyboard));
    EXPECT_EQ(WaitKey(keyboard), keys::CtrlBreak);
    EXPECT_EQ(WaitKey(keyboard), 'x');
    RequestBreak();
    DiscardKeys(keyboard);
    EXPECT_FALSE(KeyWaiting(keyboard));
    sigaction(SIGINT, &previous, nullptr);
    HandBackModes();
}

}  // namespace
}  // namespace vorn
