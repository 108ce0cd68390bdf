#pragma once
// An OutputSink for tests: records what the report code sends, a line end as
// "\n". It has no right margin of its own, so what is recorded is exactly what
// the caller wrote; Column counts the characters since the last line end.

#include <string>

#include "report/output_sink.hpp"

namespace vorn {

class RecordingSink final : public OutputSink {
public:
    explicit RecordingSink(int width = 80) : width_(width) {}

    int Column() const override { return column_; }
    int Width() const override { return width_; }
    void PutChar(unsigned char c) override {
        text_.push_back(static_cast<char>(c));
        ++column_;
    }
    void PutLineEnd() override {
        text_.push_back('\n');
        column_ = 0;
    }

    const std::string& Text() const { return text_; }

private:
    int width_;
    int column_ = 0;
    std::string text_;
};

}  // namespace vorn
