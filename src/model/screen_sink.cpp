/*
 * Feeds report text to the screen one character at a time through WriteText, so wrapping and
 * redirection apply here too.
 */
#include "model/screen_sink.hpp"

#include <string_view>

namespace vorn {

// Counts from 0, while the screen counts from 1.
int ScreenSink::Column() const { return CursorColumn(screen_) - 1; }

int ScreenSink::Width() const { return ScreenWidth(screen_); }

void ScreenSink::PutChar(unsigned char c) {
    const char ch = static_cast<char>(c);
    WriteText(screen_, std::string_view(&ch, 1));
}

void ScreenSink::PutLineEnd() { NewLine(screen_); }

}  // namespace vorn
