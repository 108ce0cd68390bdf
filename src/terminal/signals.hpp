#pragma once
// The one owner of the program's asynchronous signal state: the terminal's
// descriptor with its saved modes and hand-back bytes, the break request and the
// pipe that wakes a key wait, the stop-and-continue mark, what the printer
// changed (a tty's modes, a command's process group), and the messages held
// for standard error. Handlers touch nothing
// else and call only async-signal-safe functions.
//
// Every update from the program is made with the ending signals held, so a
// handler never sees half of one.

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace vorn {

enum class SignalAction {
    Ignore,     // a write to a closed pipe fails with EPIPE instead
    Refuse,     // caught and dropped: a write past the file size limit fails with EFBIG
    Break,      // the break key from outside: taken by the next (or waiting) key wait
    Stop,       // the terminal (when it is the run's) and the printer tty handed back, then
                // stopped; taken again on continue
    Continue,   // the terminal taken again when the screen is next shown; a key wait is woken
    Resize,     // a key wait is woken, so the screen is shown again at the new size at once
    Terminate,  // the terminal handed back (when it is the run's) and closed, the printer
                // tty's modes put back, the print command ended, the messages held
                // written; then the signal's own default action (status 128 + n)
    Crash,      // the same, on a stack of its own
};

struct SignalRole {
    int signo;
    SignalAction action;
};

// The two kinds of run the handlers serve: the dialogue, whose questions take
// the break key, and the table from the command line, which asks nothing.
enum class RunKind { Dialogue, Table };

// Installs the actions of the table. For a Table run SIGINT ends the run as
// SIGTERM does (no question is there to take the break), and a signal that
// was ignored when the program started (nohup, a background job) stays
// ignored.
void InstallSignalHandlers(RunKind kind = RunKind::Dialogue);

// Installs only the actions for SIGPIPE and SIGXFSZ, so that a write to a
// reader that has gone or past the file size limit fails and is reported.
void InstallWriteSignalHandlers();

// Holds the ending and stopping signals (Terminate, Stop) for its lifetime, so
// that their handlers run only afterwards: around a frame written to the
// terminal, and around every update of the state below. For a Table run
// SIGINT, which ends it, is held too: around a file that must be written
// whole or not at all. Crash signals are never held.
class SignalsHeld {
public:
    explicit SignalsHeld(RunKind kind = RunKind::Dialogue) noexcept;
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// ---- The terminal

// Takes the run's terminal (-1: none), which every signal ending hands back.
// The descriptor is the run's own, closed at the end (CloseTerminal, or a
// signal ending). Forgets modes saved for a terminal taken before. TakenTerminal
// gives the descriptor taken.
void TakeTerminal(int fd) noexcept;
int TakenTerminal() noexcept;

// Writes all of `frame` to `fd`, the taken terminal, with the ending and
// stopping signals held, so that a handler's hand-back bytes come after it,
// never inside a sequence; but only until the terminal takes no more: while
// it waits for that, they are let through, so that a terminal nobody reads
// holds up no ending and no stop (a handler then sends its hand-back bytes
// only as far as the terminal takes them at once, which one that waits for
// room does not). False at the first error, with errno kept; `calls`, when
// given, counts the write(2) calls.
bool WriteFrame(int fd, std::string_view frame, std::size_t* calls = nullptr) noexcept;

// The bytes a handler writes to hand the terminal back: they undo what the
// run changed on it. Copied (up to 256 bytes); nothing happens when they are
// the bytes already set.
void SetHandBackBytes(std::string_view bytes) noexcept;

// The modes the taken terminal had before the run changed them; kept from
// the first call until they are handed back and forgotten. (A handler hands
// them back at once; a stop keeps them for raw mode again after the
// continue.)
void SaveTerminalModes(const termios& modes) noexcept;
bool TerminalModesSaved() noexcept;
// Hands the saved modes back, once the output has drained, and forgets them
// (in the background, where the terminal is another job's, only forgets).
void HandBackModes() noexcept;

// The end of the terminal's life in the run: the modes handed back
// (HandBackModes), the descriptor closed and the terminal no longer taken.
void CloseTerminal() noexcept;

// ---- Messages

// Keeps a copy of the messages held for standard error (HoldMessages), which
// an ending by a signal writes there after its hand-back, without waiting
// long for a standard error that takes no more. Up to 64 KiB; more ends in
// a line that says so. InstallSignalHandlers makes the held messages come
// here.
void KeepHeldMessages(std::string_view held) noexcept;

// ---- The break key and a waiting key wait

// Async-signal-safe: makes the next (or a waiting) key wait return Ctrl+Break.
void RequestBreak() noexcept;
// Async-signal-safe: wakes a waiting key wait so that it shows the screen again.
void WakeKeyWait() noexcept;
// The end of a pipe that becomes readable on either; -1 when there is none
// (a break then shows only between waits). Made at the first call.
int KeyWaitWakeFd() noexcept;
// Empties that pipe.
void DrainKeyWaitWakes() noexcept;
bool BreakRequested() noexcept;
// Whether a break was requested; forgets it.
bool TakeBreakRequest() noexcept;

// Whether the program was continued after a stop since the last call.
bool WasContinued() noexcept;

// ---- The printer

// A tty printer's modes were changed: its fd and the modes to put back;
// (-1, nullptr) once they are back. Every signal ending puts them back, and a
// stop does until the continue.
void HoldPrinterModes(int fd, const termios* saved) noexcept;
// A print command runs in process group `group`; -1 once nothing of the group
// is left.
// Every signal ending sends it SIGTERM, so nothing of the run outlives it and
// no half report is printed.
void HoldPrinterCommand(pid_t group) noexcept;

}  // namespace vorn
