// libFuzzer target: random bytes through the key decoder (odd bytes give the
// time steps) into the line editor. Fails on a line over 255 characters or a
// cursor that does not stand on a cell of the line.
// Build with clang++ -std=c++20 -fsanitize=fuzzer,address -Isrc, this file and
// src/console/*.cpp, linked with -ltinfo.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/key_decoder.hpp"
#include "console/line_editor.hpp"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    TextScreen screen = MakeTextScreen(80, 25, ScreenMode::ColourText, 20, 40);
    EditorState state;
    StartEditor(state, screen);
    const int width = screen.width;
    auto linear = [&] { return (screen.row - 1 + screen.pendingScrolls) * width + screen.column - 1; };
    const int start = linear();
    KeyDecoder decoder = MakeKeyDecoder();
    std::int64_t now = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += data[i + 1] % 64;
        DecoderFeed(decoder, data[i], now);
        while (DecoderHasKey(decoder)) {
            const Key key = DecoderPopKey(decoder);
            EditorStep(state, screen, key, DecoderHasKey(decoder));
            Check(state.line.size() <= static_cast<std::size_t>(kMaxLineLength));
            Check(state.cursor >= 0 && state.cursor <= static_cast<int>(state.line.size()));
            if (!state.group.empty()) continue;
            Check(screen.column >= 1 && screen.column <= width);
            Check(linear() == start + state.cursor);
        }
    }
    return 0;
}
