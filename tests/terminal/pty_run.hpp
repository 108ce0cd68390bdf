#pragma once
// One run of the adapter driven on a raw pseudo-terminal the way the line
// input and the line editor drive the screen.

#include "terminal/terminal_adapter.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/pty.hpp"

namespace vorn::test {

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
        : pty(PtyModes::Raw, rows, cols),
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
