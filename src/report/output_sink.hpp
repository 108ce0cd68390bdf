#pragma once
// The destination of report text: the text screen or the printer channel.

namespace vorn {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Distance of the current position from the start of the line; 0 at the start.
    virtual int Column() const = 0;
    // The line width.
    virtual int Width() const = 0;
    // Writes one 8-bit character; the sink handles its own right margin.
    virtual void PutChar(unsigned char c) = 0;
    // Ends the line; Column() is 0 afterwards.
    virtual void PutLineEnd() = 0;
};

}  // namespace vorn
