#include "printer/printer_channel.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "printer/printer_command.hpp"
#include "printer/printer_device.hpp"
#include "printer/printer_file.hpp"

namespace vorn {

namespace {

constexpr int kWidth = 80;
constexpr const char* kFirstParallelPort = "/dev/lp0";

// Whether a path that does not exist would be made in /dev or below it, its
// folder and a dangling link followed; a folder that cannot be resolved
// counts as that, since nothing can be made there anyway.
bool InDeviceFolder(std::filesystem::path path) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (int links = 0; links < 8 && fs::is_symlink(fs::symlink_status(path, error)); ++links) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) return true;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string folder = fs::canonical(parent, error).string();
    return error || folder == "/dev" || folder.starts_with("/dev/");
}

}  // namespace

PrinterChannel::PrinterChannel() = default;

PrinterChannel::PrinterChannel(std::string destination, std::chrono::milliseconds patience)
    : named_(std::move(destination)), patience_(patience) {}

PrinterChannel::~PrinterChannel() { ClosePrinter(*this); }

int PrinterChannel::Column() const { return column_; }

int PrinterChannel::Width() const { return kWidth; }

void PrinterChannel::SetWatch(PrinterWatch watch) { watch_ = std::move(watch); }

void PrinterChannel::UseDestination(std::string destination, std::chrono::milliseconds patience) {
    named_ = std::move(destination);
    patience_ = patience;
}

void PrinterChannel::PutChar(unsigned char c) {
    if (!IsOpen()) Open();
    if (std::exchange(lineEndHeld_, false)) SendLineEnd();
    for (const char byte : CharsetBytes(charset_, c)) Send(static_cast<unsigned char>(byte));
    afterFormFeed_ = c == '\f';
    if (c >= 32) {
        ++column_;
    } else if (c == '\r') {
        Send('\n');  // a carriage return always comes with its line feed
        column_ = 0;
    } else if (c == '\b' && column_ > 0) {
        --column_;
    }
    if (c >= 32 && column_ == kWidth) {
        SendLineEnd();
        column_ = 0;
    }
}

void PrinterChannel::PutLineEnd() {
    if (!IsOpen()) Open();
    if (std::exchange(lineEndHeld_, false)) SendLineEnd();
    // A spooler's text filter starts a new page for anything after a form
    // feed, a line end too: that one is sent only if more follows.
    if (command_ && afterFormFeed_) {
        lineEndHeld_ = true;
    } else {
        SendLineEnd();
    }
    afterFormFeed_ = false;
    column_ = 0;
}

void PrinterChannel::SendLineEnd() {
    Send('\r');
    Send('\n');
}

void PrinterChannel::Open() {
    // In the notation of VORN_PRINTER (the entry reads it into the settings);
    // empty names the first parallel port.
    const std::string& destination = named_;
    command_ = destination.starts_with('|');
    // Chosen before anything is opened, so a refused set leaves no trace.
    std::optional<TextCharset> charset = ChoosePrinterCharset(choice_, command_);
    if (!charset) {
        messages_ += PrinterCharsetRefusal(choice_.named);
        FailRun(FailureCode::DeviceUnavailable);
    }
    charset_ = std::move(*charset);
    if (command_) {
        destination_ = StartPrinterCommand(destination.substr(1), patience_, watch_,
                                           collect_ ? &messages_ : nullptr);
    } else if (destination.empty()) {
        OpenPath(kFirstParallelPort, true);
    } else {
        OpenPath(destination, false);
    }
}

void PrinterChannel::OpenPath(const std::string& path, bool mustBeDevice) {
    // A missing file is created, but not in the device folder, where a missing
    // name is a printer that is not there (a mistyped /dev/lp1, a USB printer
    // unplugged); a missing device, or anything that is no character device,
    // FIFO or regular file (a folder), is unavailable.
    struct stat before {};
    const bool exists = ::stat(path.c_str(), &before) == 0;
    const bool missing = !exists && errno == ENOENT && !InDeviceFolder(path);
    const bool asFile = !mustBeDevice && (exists ? S_ISREG(before.st_mode) : missing);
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
