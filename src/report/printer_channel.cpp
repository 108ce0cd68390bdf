#include "report/printer_channel.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

#include "report/printer_command.hpp"
#include "report/printer_device.hpp"
#include "report/printer_file.hpp"

namespace vorn {

namespace {

constexpr int kWidth = 80;
constexpr const char* kFirstParallelPort = "/dev/lp0";

}  // namespace

PrinterChannel::PrinterChannel() = default;

PrinterChannel::PrinterChannel(std::string destination, std::chrono::milliseconds patience)
    : named_(std::move(destination)), patience_(patience) {}

PrinterChannel::~PrinterChannel() { ClosePrinter(*this); }

int PrinterChannel::Column() const { return column_; }

int PrinterChannel::Width() const { return kWidth; }

void PrinterChannel::SetWatch(PrinterWatch watch) { watch_ = std::move(watch); }

void PrinterChannel::UseDestination(std::string destination) { named_ = std::move(destination); }

void PrinterChannel::PutChar(unsigned char c) {
    if (!IsOpen()) Open();
    for (const char byte : PrinterBytes(charset_, c)) Send(static_cast<unsigned char>(byte));
    if (c >= 32) {
        ++column_;
    } else if (c == '\r') {
        Send('\n');  // a carriage return always comes with its line feed
        column_ = 0;
    } else if (c == '\b' && column_ > 0) {
        --column_;
    }
    if (c >= 32 && column_ == kWidth) {
        Send('\r');
        Send('\n');
        column_ = 0;
    }
}

void PrinterChannel::PutLineEnd() {
    if (!IsOpen()) Open();
    Send('\r');
    Send('\n');
    column_ = 0;
}

void PrinterChannel::Open() {
    // In the notation of VORN_PRINTER (the entry reads it into the settings);
    // empty names the first parallel port.
    const std::string& destination = named_;
    if (destination.starts_with('|')) {
        destination_ = StartPrinterCommand(destination.substr(1), patience_, watch_);
    } else if (destination.empty()) {
        OpenPath(kFirstParallelPort, true);
    } else {
        OpenPath(destination, false);
    }
}

void PrinterChannel::OpenPath(const std::string& path, bool mustBeDevice) {
    // A missing file is created; a missing device, or anything that is no
    // character device, FIFO or regular file (a folder), is unavailable.
    struct stat before {};
    const bool exists = ::stat(path.c_str(), &before) == 0;
    const bool asFile = !mustBeDevice && (exists ? S_ISREG(before.st_mode) : errno == ENOENT);
    if (asFile) {
        destination_ = OpenPrinterFile(path, patience_);
    } else if (exists && (S_ISCHR(before.st_mode) || (!mustBeDevice && S_ISFIFO(before.st_mode)))) {
        destination_ = OpenPrinterDevice(path, before.st_mode & S_IFMT, patience_, watch_);
    } else {
        FailRun(FailureCode::DeviceUnavailable);
    }
}

FailureCode ClosePrinter(PrinterChannel& channel) {
    if (!channel.IsOpen()) return FailureCode::Normal;
    const FailureCode result = channel.destination_->Close();
    channel.destination_.reset();
    return result;
}

}  // namespace vorn
