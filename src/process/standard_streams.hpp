#pragma once
// The process's standard streams, for the dialogue and the table alike: a
// closed stream is filled at the start, every write goes through one loop,
// and every message on standard error is written one way. From before the
// terminal is taken, messages are held and written once it has been handed
// back, so that none is drawn over, or lands inside the screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// A standard stream that was closed gets /dev/null, opened for reading only,
// in its place: no file opened later (the terminal, the printer) can take its
// number, standard input ends at once, and a write to standard output still
// fails with EBADF, as it would have on the closed stream. The program's
// entry calls it first of all.
void FillClosedStandardStreams();

// The one write loop: all of `data` to `fd`, through short writes, EINTR and
// EAGAIN (waiting until the descriptor takes more). False at the first
// error, with errno kept (EIO for a write that took nothing). `calls`, when
// given, counts the write(2) calls made.
bool WriteAll(int fd, std::string_view data, std::size_t* calls = nullptr);

// All of `text` on standard output; false with errno kept.
bool WriteStandardOutput(std::string_view text);

// The message for standard output that could not be written, without its
// line end: "vorn: write error: " and why.
std::string WriteErrorText(int errorNumber);

// A message on standard error: `text`, with a line end added when it has
// none. Written at once, or held while HoldMessages is in force.
void WriteMessage(std::string_view text);

// WriteMessage(WriteErrorText(errorNumber)).
void ReportWriteError(int errorNumber);

// From now on messages are held, in order, instead of written: for the time
// the run has the terminal, from its take to its hand-back.
void HoldMessages();

// Writes the messages held, in order, and lets later ones through at once.
// For after the terminal has been handed back.
void SendHeldMessages();

// `keep` is told the whole of the messages held each time they change (and
// "" once they are sent), so that an ending that cannot wait for
// SendHeldMessages, one by a signal, can still write them: the signal owner
// keeps that copy where its handlers can read it. Null: none is told.
using HeldMessagesKeeper = void (*)(std::string_view held) noexcept;
void KeepHeldMessagesWith(HeldMessagesKeeper keep);

}  // namespace vorn
