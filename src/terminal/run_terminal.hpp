#pragma once
// Which terminal a run uses: its controlling terminal, or, in a process
// without one (started by setsid, or by a supervisor on a pty of its own),
// the terminal on its standard input or output.

namespace vorn {

// A descriptor of the run's terminal, the run's own (read-write where it can
// be, closed on exec); -1 when there is none. /dev/tty first; when it cannot
// be opened, the terminal of standard input, else of standard output.
int OpenRunTerminal() noexcept;

// Whether the standard stream `fd` is the run's terminal `tty`: the
// controlling terminal, or the very terminal OpenRunTerminal took from the
// standard streams.
bool IsRunTerminal(int fd, int tty) noexcept;

// For a run that reads its keys from elsewhere (standard input redirected):
// the taken terminal's output processing turned off, its modes saved first,
// so that the screen's bytes reach it as written (a CR LF stays CR LF), and
// its input left as it is. Only for the terminal's foreground job, or on a
// terminal that is no controlling one: in the background, where setting
// modes would stop the run, they stay as they are (false then, or when the
// modes cannot be set).
bool EnterRawOutput() noexcept;

}  // namespace vorn
