/*
 * Turns a byte stream into keys. The decoder's reader carries an unfinished character from one
 * DecodeInput call to the next, so EndInput has to follow the last call or a character cut off
 * there leaves no key. Outside UTF-8, bytes from 128 up are looked up in a table instead.
 */
#include "model/utf8_keys.hpp"

#include "text/cp437.hpp"

namespace vorn {
namespace {

// One byte can add two keys: 0xE2 followed by 'A' gives RefusedChar for the broken character and
// then 0x41.
void TakeByte(InputDecoder& d, unsigned char byte, std::vector<Key>& keys) {
    if (d.reader.needed > 0) {
        if (IsUtf8Continuation(byte)) {
            switch (Utf8Take(d.reader, byte)) {
                case Utf8Step::More: return;
                case Utf8Step::Complete: keys.push_back(Utf8CharacterKey(d.reader)); return;
                case Utf8Step::Invalid: keys.push_back(keys::RefusedChar); return;
            }
        }
        d.reader.needed = 0;  // cut short: refused, and the byte starts afresh
        keys.push_back(keys::RefusedChar);
    }
    if (byte < 0x80) {
        keys.push_back(byte);
    } else if (Utf8Take(d.reader, byte) == Utf8Step::Invalid) {
        // A byte that opens a character adds nothing yet; its key comes with the last continuation
        // byte.
        keys.push_back(keys::RefusedChar);
    }
}

}  // namespace

Key Utf8CharacterKey(const Utf8Reader& r) {
    const int code = Cp437FromUnicode(r.code);
    // Code 0 is a valid key, so only negative results are refused.
    return code >= 0 ? code : keys::RefusedChar;
}

ByteKeys ByteKeysOf(const TextCharset& charset) {
    ByteKeys keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = charset.read[i] >= 0 ? charset.read[i] : keys::RefusedChar;
    }
    return keys;
}

InputDecoder InputDecoderFor(const TextCharset& charset) {
    InputDecoder decoder;
    decoder.utf8 = charset.utf8;
    decoder.bytes = ByteKeysOf(charset);
    return decoder;
}

void DecodeInput(InputDecoder& d, std::string_view bytes, std::vector<Key>& keys) {
    if (!d.utf8) {
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            keys.push_back(byte < 0x80 ? Key{byte} : d.bytes[byte - 0x80u]);
        }
        return;
    }
    // Room for a key a byte; only a character left over from the previous call can add one more.
    keys.reserve(keys.size() + bytes.size());
    for (char c : bytes) TakeByte(d, static_cast<unsigned char>(c), keys);
}

void EndInput(InputDecoder& d, std::vector<Key>& keys) {
    if (d.reader.needed == 0) return;
    d.reader.needed = 0;
    keys.push_back(keys::RefusedChar);
}

}  // namespace vorn
