#pragma once
// The text screen as a destination of report text.

#include "model/text_screen.hpp"
#include "report/output_sink.hpp"

namespace vorn {

class ScreenSink final : public OutputSink {
public:
    explicit ScreenSink(TextScreen& screen) : screen_(screen) {}
    int Column() const override;
    int Width() const override;
    void PutChar(unsigned char c) override;
    void PutLineEnd() override;

private:
    TextScreen& screen_;
};

}  // namespace vorn
