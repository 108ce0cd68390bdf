#pragma once
// What the printer channel tests share: a scratch folder, reading a file
// back, and the failure that a piece of printing ends the run with.

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "failure/failure.hpp"

namespace vorn {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The failure code that ends the run inside `print`, Normal when none does.
inline FailureCode FailureOf(const std::function<void()>& print) {
    try {
        print();
    } catch (const RunEnding& ending) {
        return ending.code;
    }
    return FailureCode::Normal;
}

// A command that stops reading must show as EPIPE in this process, as it
// does in a run, whose signals owner ignores SIGPIPE.
inline void IgnoreSigpipe() { ::signal(SIGPIPE, SIG_IGN); }

class PrinterFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorn-printer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

}  // namespace vorn
