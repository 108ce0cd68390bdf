// libFuzzer target: the key reader on any byte stream. From a terminal, with
// pauses: every key out is one of the key space, never more keys than bytes
// and never none for bytes fed; a pause leaves no state behind; the time
// within a burst does not matter, nor how a burst is cut into reads; bytes
// each typed alone are each one key; and any sequence of whole key forms (the
// xterm, tmux, Linux console and rxvt forms, UTF-8 characters) decodes to
// exactly its keys, terminal strings (OSC, DCS, APC, PM, SOS) and overlong
// control sequences being one key of no meaning each. From a stream: the
// keys do not depend on how the bytes are cut into reads, are never more than
// the bytes, and keep every ASCII byte but the line ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/key_reader.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace vorn;

// In the input stream: no byte typed for the escape timeout.
constexpr std::uint8_t kPause = 0xFF;

bool InKeySpace(Key key) {
    return (key >= 0 && key <= 255) || (key >= keys::Left && key <= keys::RefusedChar) ||
           (key >= keys::F1 && key <= keys::Last);
}

// The key of a byte typed with nothing before or after it.
Key AloneKey(std::uint8_t byte) {
    if (byte == 0) return keys::Ctrl2;
    if (byte == 0x7F) return keys::Backspace;
    if (byte < 0x80) return byte;  // Esc included
    return keys::RefusedChar;      // a UTF-8 lead left unfinished, or no lead at all
}

void TakeKeys(KeyReader& reader, std::vector<Key>& out) {
    while (const std::optional<Key> key = NextKey(reader)) {
        VORN_FUZZ_CHECK(InKeySpace(*key));
        out.push_back(*key);
    }
}

std::string_view Bytes(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Feeds a terminal's stream msPerByte apart, kPause letting the timeout pass
// (when pauses are on), and lets it pass once more at the end.
std::vector<Key> Decode(std::span<const std::uint8_t> stream, int msPerByte, bool pauses) {
    KeyReader reader = MakeKeyReader(KeySource::Terminal);
    std::int64_t now = 1000;
    std::size_t fed = 0;
    std::vector<Key> out;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (pauses && stream[i] == kPause) {
            now += kEscapeTimeoutMs;
            ReadKeys(reader, {}, now);
            VORN_FUZZ_CHECK(!KeysDeadline(reader));
        } else {
            ReadKeys(reader, Bytes(stream.subspan(i, 1)), now);
            ++fed;
            const auto deadline = KeysDeadline(reader);
            VORN_FUZZ_CHECK(!deadline || *deadline == now + kEscapeTimeoutMs);
            now += msPerByte;
        }
        TakeKeys(reader, out);
        VORN_FUZZ_CHECK(out.size() <= fed);
    }
    now += kEscapeTimeoutMs;
    ReadKeys(reader, {}, now);
    VORN_FUZZ_CHECK(!KeysDeadline(reader));
    TakeKeys(reader, out);
    VORN_FUZZ_CHECK(out.size() <= fed && (fed == 0) == out.empty());
    return out;
}

// A burst without pauses fed as reads cut where `cuts` says, all at one
// moment, then the timeout.
std::vector<Key> DecodeInReads(std::span<const std::uint8_t> burst,
                               std::span<const std::uint8_t> cuts, KeySource source) {
    KeyReader reader = MakeKeyReader(source, *FindTextCharset("UTF-8"));
    std::vector<Key> out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < burst.size(); ++i) {
        const std::size_t length = i < cuts.size() ? 1 + cuts[i] % 8 : burst.size() - at;
        const std::size_t take = std::min(length, burst.size() - at);
        ReadKeys(reader, Bytes(burst.subspan(at, take)), 1000);
        at += take;
        TakeKeys(reader, out);
    }
    if (source == KeySource::Stream) {
        VORN_FUZZ_CHECK(!KeysDeadline(reader));
        EndKeys(reader);
    } else {
        ReadKeys(reader, {}, 1000 + kEscapeTimeoutMs);
    }
    TakeKeys(reader, out);
    return out;
}

// A stream: its keys, however it is cut into reads, and what of it survives.
void CheckStream(std::span<const std::uint8_t> input) {
    const std::vector<Key> whole = DecodeInReads(input, {}, KeySource::Stream);
    VORN_FUZZ_CHECK(DecodeInReads(input, input, KeySource::Stream) == whole);
    VORN_FUZZ_CHECK(whole.size() <= input.size());
    std::vector<Key> ascii;
    std::vector<Key> asciiKeys;
    for (const std::uint8_t byte : input) {
        if (byte < 0x80 && byte != '\r' && byte != '\n') ascii.push_back(byte);
    }
    for (const Key key : whole) {
        VORN_FUZZ_CHECK((key >= 0 && key <= 255) || key == keys::RefusedChar);
        if (key < 0x80 && key != keys::Enter) asciiKeys.push_back(key);
    }
    VORN_FUZZ_CHECK(asciiKeys == ascii);
}

struct KeyForm {
    std::string_view bytes;
    Key key;
    Key then = -1;  // a second key, for a sequence cut short by another byte
};

// Whole key forms as terminals send them. A lone Esc stands alone only with
// a pause after it; Alt+[ and Alt+O cannot be told from the start of a
// sequence, nor the Alt forms of a string's opening (], P, _, ^, X) from a
// string, so they are left out.
// clang-format off
constexpr KeyForm kForms[] = {
    {"\x1b[A", keys::Up}, {"\x1b[B", keys::Down}, {"\x1b[C", keys::Right}, {"\x1b[D", keys::Left},
    {"\x1bOA", keys::Up}, {"\x1bOD", keys::Left}, {"\x1b[H", keys::Home}, {"\x1b[F", keys::End},
    {"\x1bOH", keys::Home}, {"\x1bOF", keys::End}, {"\x1b[1~", keys::Home}, {"\x1b[4~", keys::End},
    {"\x1b[7~", keys::Home}, {"\x1b[8~", keys::End}, {"\x1b[2~", keys::Ins}, {"\x1b[3~", keys::Del},
    {"\x1b[5~", keys::PgUp}, {"\x1b[6~", keys::PgDn},
    {"\x1b[1;5D", keys::CtrlLeft}, {"\x1b[1;5C", keys::CtrlRight}, {"\x1b[1;5A", keys::CtrlUp},
    {"\x1b[1;5H", keys::CtrlHome}, {"\x1b[1;5F", keys::CtrlEnd}, {"\x1b[2;5~", keys::CtrlIns},
    {"\x1b[3;5~", keys::CtrlDel}, {"\x1b[5;5~", keys::CtrlPgUp}, {"\x1b[6;5~", keys::CtrlPgDn},
    {"\x1b[1;2D", keys::Left}, {"\x1b[1;3D", keys::OtherSpecial},
    {"\x1bOP", keys::F1}, {"\x1bOS", keys::FunctionKey(4)}, {"\x1b[15~", keys::FunctionKey(5)},
    {"\x1b[24~", keys::FunctionKey(12)}, {"\x1b[[A", keys::F1}, {"\x1b[[E", keys::FunctionKey(5)},
    {"\x1b[1;2P", keys::ShiftF1}, {"\x1b[1;5P", keys::CtrlF1}, {"\x1b[1;3P", keys::AltF1},
    {"\x1b[15;5~", keys::CtrlFunctionKey(5)}, {"\x1b[25~", keys::ShiftFunctionKey(3)},
    {"\x1b[Z", keys::ShiftTab}, {"\x1b[13;5u", keys::CtrlEnter}, {"\x1b[27;5;13~", keys::CtrlEnter},
    {"\x1bOM", keys::Enter}, {"\x1bOj", '*'}, {"\x1bOd", keys::CtrlLeft}, {"\x1b[d", keys::Left},
    {"\x1b[2$", keys::Ins}, {"\x1b[99~", keys::OtherSpecial}, {"\x1b[200~", keys::OtherSpecial},
    {"\x1b[?1u", keys::OtherSpecial},
    {"\x1b" "a", keys::AltA}, {"\x1bZ", keys::AltA + 25}, {"\x1b" "7", keys::Alt0 + 7},
    {"\x1b-", keys::AltMinus}, {"\x1b=", keys::AltEquals}, {"\x1b,", keys::OtherSpecial},
    {"\xc3\xa9", 130}, {"\xc3\xb1", 164}, {"\xc3\x89", 144}, {"\xc3\xbc", 129},
    {"\xe2\x82\xac", keys::RefusedChar}, {"\xf0\x9f\x98\x80", keys::RefusedChar},
    {"\x1b\xc3\xa9", keys::OtherSpecial}, {"\x1b", keys::Esc},
    // Cut short, by a control code or a character beyond ASCII, or too long.
    {"\x1b[1;5\x03", keys::OtherSpecial, 3}, {"\x1b[\x7f", keys::OtherSpecial, keys::Backspace},
    {"\x1b[2\xc3\xa9", keys::OtherSpecial, 130},
    // Longer than any key: dropped up to the final byte, or cut short.
    {"\x1b[111111111111111111111111111111~", keys::OtherSpecial},
    {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1m", keys::OtherSpecial},
    {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1\x03", keys::OtherSpecial, 3},
    // Terminal strings, to their terminator or cut short.
    {"\x1b]0;title\x07", keys::OtherSpecial}, {"\x1b]0;title\x1b\\", keys::OtherSpecial},
    {"\x1b]2;\xc3\xa9t\xc3\xa9\x07", keys::OtherSpecial}, {"\x1b]\x07", keys::OtherSpecial},
    {"\x1bPqabc\x1b\\", keys::OtherSpecial}, {"\x1bP1$r0m\x1b\\", keys::OtherSpecial},
    {"\x1b_Gi=1\x1b\\", keys::OtherSpecial}, {"\x1b^pm\x1b\\", keys::OtherSpecial},
    {"\x1bXsos\r\n\x1b\\", keys::OtherSpecial}, {"\x1bP\x1b\\", keys::OtherSpecial},
    {"\x1b]0;ti\x03", keys::OtherSpecial, 3}, {"\x1b_a\x1b[A", keys::OtherSpecial, keys::Up},
};
// clang-format on

// Plain bytes first (every code below 128 but Esc), then the forms.
constexpr std::size_t kPlainBytes = 127;

void CheckWholeForms(std::span<const std::uint8_t> choices) {
    std::vector<std::uint8_t> stream;
    std::vector<Key> expected;
    for (const std::uint8_t choice : choices) {
        std::size_t index = choice % (kPlainBytes + std::size(kForms));
        if (index < kPlainBytes) {
            const auto byte = static_cast<std::uint8_t>(index < 0x1B ? index : index + 1);
            stream.push_back(byte);
            expected.push_back(AloneKey(byte));
            continue;
        }
        const KeyForm& form = kForms[index - kPlainBytes];
        stream.insert(stream.end(), form.bytes.begin(), form.bytes.end());
        if (form.bytes == "\x1b") stream.push_back(kPause);
        expected.push_back(form.key);
        if (form.then >= 0) expected.push_back(form.then);
    }
    VORN_FUZZ_CHECK(Decode(stream, 1, true) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::vector<Key> decoded = Decode(input, 1, true);
    VORN_FUZZ_CHECK(Decode(input, 0, true) == decoded);
    // Fed at one moment as reads of any length, the bytes (pauses taken as
    // bytes) decode as byte by byte.
    VORN_FUZZ_CHECK(DecodeInReads(input, input.subspan(size / 2), KeySource::Terminal) ==
                    Decode(input, 0, false));

    // A pause resolves everything: the keys are those of each burst alone.
    std::vector<Key> bursts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != kPause) continue;
        const std::vector<Key> burst = Decode(input.subspan(begin, i - begin), 1, false);
        bursts.insert(bursts.end(), burst.begin(), burst.end());
        begin = i + 1;
    }
    VORN_FUZZ_CHECK(bursts == decoded);

    // Without Esc and UTF-8 no byte depends on its neighbours.
    bool plain = true;
    std::vector<std::uint8_t> alone;
    std::vector<Key> aloneKeys;
    for (const std::uint8_t byte : input) {
        if (byte == kPause) continue;
        plain = plain && byte != 0x1B && byte < 0x80;
        alone.push_back(byte);
        alone.push_back(kPause);
        aloneKeys.push_back(AloneKey(byte));
    }
    VORN_FUZZ_CHECK(!plain || decoded == aloneKeys);
    // Each byte typed alone: one key each.
    VORN_FUZZ_CHECK(Decode(alone, 1, true) == aloneKeys);

    CheckWholeForms(input);
    CheckStream(input);
    return 0;
}
