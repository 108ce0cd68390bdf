#pragma once
// The keyboard adapter: it waits for the bytes of the terminal (in raw mode)
// or of redirected standard input, reads them and feeds them, with the time,
// to the key reader, which makes the keys. Keys typed ahead stay waiting
// until a question reads them; nothing discards them at the start of a
// question.

#include <cstddef>
#include <optional>
#include <vector>

#include "model/key_reader.hpp"
#include "model/keys.hpp"
#include "terminal/terminfo_keys.hpp"

namespace vorn {

struct Keyboard {
    int fd = -1;
    bool terminal = false;  // the bytes come from a terminal
    KeyReader reader;
    bool atEnd = false;  // end of file, or the terminal has gone away
    // Keys taken since the keyboard last waited for input.
    std::size_t keysSinceWait = 0;
};

// Keys from a terminal on fd, which sends its special keys as the built-in
// forms or as `keyStrings` (its terminfo entry's) and its characters in the
// locale's set (see MakeKeyReader). Does not change the terminal's modes: see
// EnterRawMode.
Keyboard TerminalKeyboard(int fd, const std::vector<KeyString>& keyStrings,
                          const TextCharset& locale = Cp437Charset());
// Keys from redirected standard input (or any other byte stream) on fd, its
// bytes read in `charset`, the locale's (code page 437: every byte its code).
Keyboard RedirectedKeyboard(int fd, const TextCharset& charset = Cp437Charset());

// The next key if one can be had without waiting: Ctrl+Break when
// RequestBreak asked for it, else the oldest key read, after what has come
// is read. Redirected input that has ended: FailRun(InputPastEnd). A terminal
// that has gone away ends the run with RunEnding TerminalLost; what it left
// unfinished is no key.
std::optional<Key> TakeKey(Keyboard& keyboard);
// Waits until input comes, a break is requested, the program is continued
// or resized (the wakes of the signal owner), or the key reader's deadline
// passes, and reads what came.
void AwaitInput(Keyboard& keyboard);
// Whether a key can be had without waiting.
bool KeyWaiting(Keyboard& keyboard);
// Drops every key typed so far (and a requested break).
void DiscardKeys(Keyboard& keyboard);

// Raw mode on the taken terminal (TakeTerminal): no echo, no canonical lines,
// no signal keys (so Ctrl-C, Ctrl-Z and Ctrl-\ arrive as codes), no flow
// control, no CR to LF mapping, no output processing; one byte at a time. The
// modes found the first time are saved for HandBackModes. Returns
// whether the terminal took every change; false without a terminal.
[[nodiscard]] bool EnterRawMode();

}  // namespace vorn
