#pragma once
// A pseudo-terminal for the adapter's tests, and one run driven on it the way
// the line input and the line editor drive the screen.

#include "terminal/terminal_adapter.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace vorn::test {

inline constexpr std::string_view kSentinel = "\x02<end of frame>\x03";

// A pseudo-terminal, 80 x 25 unless given, in raw mode; the adapter writes to
// the slave side and the test reads what arrives on the master side.
struct Pty {
    int master = -1;
    int slave = -1;

    explicit Pty(int rows = 25, int cols = 80) {
        termios raw{};
        cfmakeraw(&raw);
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master, &slave, nullptr, &raw, &ws) != 0) ADD_FAILURE() << "openpty failed";
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void Resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master, TIOCSWINSZ, &ws);
    }

    // Everything written to the terminal since the last call: a marker is
    // written after it and the master side is read up to the marker.
    std::string Take() {
        EXPECT_EQ(write(slave, kSentinel.data(), kSentinel.size()),
                  static_cast<ssize_t>(kSentinel.size()));
        std::string got;
        char buf[4096];
        while (got.size() < kSentinel.size() ||
               got.compare(got.size() - kSentinel.size(), kSentinel.size(), kSentinel) != 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) {
                ADD_FAILURE() << "terminal output stopped";
                return got;
            }
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return got;
            got.append(buf, static_cast<std::size_t>(n));
        }
        got.resize(got.size() - kSentinel.size());
        return got;
    }
};

inline bool Has(const std::string& bytes, std::string_view part) {
    return bytes.find(part) != std::string::npos;
}

// Any colour or bold sequence (SGR 1, 30-37, 40-47, 90-97, 100-107).
inline bool HasColour(const std::string& bytes) {
    static const std::regex colour("\x1b\\[(1|3[0-7]|4[0-7]|9[0-7]|10[0-7])m");
    return std::regex_search(bytes, colour);
}

// One run on one terminal, driven the way the line input and the line editor
// drive the screen: a frame shown wherever a key is awaited.
struct TermRun {
    Pty pty;
    TerminalAdapter adapter;
    TextScreen screen;
    std::size_t placed = 0;   // characters put into cells
    std::size_t blanked = 0;  // cells blanked by clearing and scrolling

    explicit TermRun(const char* term, bool utf8 = true, bool noColour = false, int rows = 25,
                     int cols = 80)
        : pty(rows, cols),
          adapter(OpenTerminalAdapter(pty.slave, term, utf8 ? Utf8Charset() : Cp437Charset(),
                                      noColour)),
          screen(MakeScreenFor(adapter)) {}

    void SetUp() {
        SelectTextMode(screen);
        SetColours(screen, 12, 1, 0);
        ClearScreen(screen);
        blanked += static_cast<std::size_t>(ScreenWidth(screen) * ScreenHeight(screen));
    }
    void Line(std::string_view text) {
        WriteText(screen, text);
        placed += text.size();
        NewLine(screen);
    }
    void Show() {
        blanked += static_cast<std::size_t>(PendingChanges(screen).scrolls * ScreenWidth(screen));
        ShowFrame(adapter, screen);
    }
    void Ask(std::string_view prompt) {
        WriteText(screen, prompt);
        placed += prompt.size();
        ShowInputCursor(screen, CursorShape::Normal);
        Show();
    }
    void Key(char ch) {
        HideCursor(screen);
        EchoText(screen, std::string_view(&ch, 1));
        ++placed;
        ShowInputCursor(screen, CursorShape::Normal);
        Show();
    }
    void Answer(std::string_view text) {
        for (char ch : text) Key(ch);
        HideCursor(screen);
        NewLine(screen);
    }
    void End() {
        blanked += static_cast<std::size_t>(PendingChanges(screen).scrolls * ScreenWidth(screen));
        HandBackScreen(screen);
        HandBackTerminal(adapter, screen);
    }
};

}  // namespace vorn::test
