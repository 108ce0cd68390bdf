#pragma once
// A printer file: the report is appended to a regular file, which is held
// (an exclusive flock) from the open to the close, so two runs printing to
// one file leave two whole reports, one after the other.

#include <chrono>
#include <memory>
#include <string>

#include "printer/printer_destination.hpp"

namespace vorn {

// Opens path for appending, creating it when missing. A file held by another
// run is waited for as long as the patience lasts, then DeviceTimeout; a path
// that cannot be opened as a regular file is DeviceUnavailable.
std::unique_ptr<PrinterDestination> OpenPrinterFile(const std::string& path,
                                                    std::chrono::milliseconds patience);

}  // namespace vorn
