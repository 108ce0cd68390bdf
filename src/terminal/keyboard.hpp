#pragma once
// The keyboard adapter: keys from the terminal (raw mode, bytes decoded into
// keys) or from redirected standard input (each byte a typed code). Keys typed
// ahead stay waiting until a question reads them; nothing discards them at the
// start of a question.

#include <cstddef>
#include <functional>
#include <vector>

#include "model/key_decoder.hpp"
#include "model/keys.hpp"
#include "model/utf8_keys.hpp"

namespace vorn {

struct Keyboard {
    int fd = -1;
    bool terminal = false;  // bytes are decoded as a terminal sends them
    KeyDecoder decoder;
    // Redirected input: its keys read ahead, and whether the last key taken
    // was a carriage return (a line feed right after it is part of the same
    // line end).
    InputDecoder input;
    std::vector<Key> buffer;
    std::size_t bufferPos = 0;
    bool afterCarriageReturn = false;
    bool atEnd = false;  // end of file, or the terminal has gone away
    // Keys taken since the screen was last shown (by the `show` of WaitKey).
    std::size_t keysUnshown = 0;
};

// Keys that may be taken one after another without the screen being shown:
// input that never pauses still sees its answers as they come, and what is
// written for them stays bounded.
inline constexpr std::size_t kKeysBetweenShowings = 4096;

// Keys from a terminal on fd, with the key strings terminfo gives for
// termName (null or unknown: the built-in forms only). Characters beyond
// ASCII are read as UTF-8, or one byte each in a single-byte locale's set.
// Does not change the terminal's modes: see EnterRawMode.
Keyboard TerminalKeyboard(int fd, const char* termName, const TextCharset& locale = Cp437Charset());
// Keys from redirected standard input (or any other byte stream) on fd, its
// bytes read in `charset`, the locale's (code page 437: every byte its code).
Keyboard RedirectedKeyboard(int fd, const TextCharset& charset = Cp437Charset());

// Waits for the next key. `show`, when set, shows the screen: it runs each
// time before the wait actually blocks, and before the next key after
// kKeysBetweenShowings keys taken without it. Ctrl+Break comes from RequestBreak.
// Redirected input that has ended: FailRun(InputPastEnd). A terminal that has
// gone away ends the run with RunEnding TerminalLost.
Key WaitKey(Keyboard& keyboard, const std::function<void()>& show);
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
