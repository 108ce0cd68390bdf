#pragma once
// A printer written to directly: a character device (an lp port, a USB
// printer, a tty) or a FIFO with a reader.

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>

#include "printer/printer_destination.hpp"

namespace vorn {

// Opens path, which must be of the file type `kind` (S_IFCHR or S_IFIFO),
// without waiting for a line or a reader; ends the run with DeviceUnavailable
// when it cannot. A tty is switched to passing bytes unchanged until the
// close, and the watch is told so. At the close a FIFO's reader must take
// what the pipe still holds, within the patience (DeviceTimeout); a reader
// that goes away with bytes unread gives DeviceIoError.
std::unique_ptr<PrinterDestination> OpenPrinterDevice(const std::string& path, mode_t kind,
                                                      std::chrono::milliseconds patience,
                                                      const PrinterWatch& watch);

}  // namespace vorn
