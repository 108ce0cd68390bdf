#pragma once
// A print command: run by /bin/sh in a process group of its own, with the
// report on its standard input; its own output and messages reach the user.

#include <chrono>
#include <memory>
#include <string>

#include "printer/printer_destination.hpp"

namespace vorn {

// Starts the command and tells the watch its process group; ends the run
// with DeviceUnavailable when it cannot be started. What the command writes on
// its standard output and standard error is appended to `collected` at the
// close, or, when that is null, goes to this program's standard error as it
// is written.
//
// At the close the command must take what is left of the report and end,
// each within the patience (every byte it takes starts the patience again).
// The end is noticed at once (a pidfd). A non-zero exit, a death by a
// signal, or bytes it left unread give DeviceIoError. One that the run gives up on (DeviceTimeout)
// has its whole group ended, SIGTERM first and SIGKILL after a short grace, and is reaped; so,
// once its shell has ended, has whatever it left running in its group: no process of the group
// outlives the close.
std::unique_ptr<PrinterDestination> StartPrinterCommand(const std::string& command,
                                                        std::chrono::milliseconds patience,
                                                        const PrinterWatch& watch,
                                                        std::string* collected);

}  // namespace vorn
