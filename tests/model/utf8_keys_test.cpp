#include "model/utf8_keys.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

using keys::RefusedChar;

std::vector<Key> DecodeAll(const std::string& bytes, bool utf8) {
    InputDecoder decoder;
    decoder.utf8 = utf8;
    std::vector<Key> keys;
    DecodeInput(decoder, bytes, keys);
    EndInput(decoder, keys);
    return keys;
}

TEST(Utf8KeysTest, RedirectedInputInAUtf8Locale) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {"Montr\xc3\xa9"
         "al\r\n",
         {'M', 'o', 'n', 't', 'r', 0x82, 'a', 'l', '\r', '\n'}},
        {"\x1b[A\x7f\x03", {0x1B, '[', 'A', 0x7F, 0x03}},  // ASCII as it is, control codes too
        {std::string("\0", 1), {0}},
        {"\xe2\x96\x88\xcf\x80\xe2\x82\xa7", {0xDB, 0xE3, 0x9E}},  // █ π ₧
        {"\xc5\x84", {RefusedChar}},                               // ń: not in the code page
        {"\xf0\x9f\x98\x80!", {RefusedChar, '!'}},                 // outside the plane
        // every byte that is not part of a character is refused on its own
        {"\x80\xbf", {RefusedChar, RefusedChar}},
        {"\xff\xfe\xc0\xc1\xf5", {RefusedChar, RefusedChar, RefusedChar, RefusedChar, RefusedChar}},
        // cut short: one refused key, then the byte that cut it
        {"\xc3"
         "a",
         {RefusedChar, 'a'}},
        {"\xe2\x96\r", {RefusedChar, '\r'}},
        {"\xe2\xc3\xa9", {RefusedChar, 0x82}},
        {"\xc3", {RefusedChar}},  // at the end of the input
        // overlong forms and surrogates are one refused key each
        {"\xe0\x80\x80", {RefusedChar}},
        {"\xed\xa0\x80", {RefusedChar}},
        {"\xf4\x90\x80\x80", {RefusedChar}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes, true), c.keys) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8KeysTest, CLocaleKeepsEveryByte) {
    std::string all;
    std::vector<Key> codes;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        codes.push_back(b);
    }
    EXPECT_EQ(DecodeAll(all, false), codes);
}

// In a single-byte locale each byte is a character of the locale's set.
TEST(Utf8KeysTest, SingleByteLocaleReadsItsOwnSet) {
    const auto latin1 = FindTextCharset("latin1");
    ASSERT_TRUE(latin1);
    InputDecoder decoder = InputDecoderFor(*latin1);
    std::vector<Key> keys;
    DecodeInput(decoder,
                "Montr\xe9"
                "al \xc7\xa4\xb0\x1b\r\n",
                keys);
    EndInput(decoder, keys);
    const std::vector<Key> expected = {'M', 'o',  'n',         't',  'r',  0x82, 'a', 'l',
                                       ' ', 0x80, RefusedChar, 0xF8, 0x1B, '\r', '\n'};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(InputDecoderFor(*FindTextCharset("UTF-8")).utf8);
}

TEST(Utf8KeysTest, CharacterSplitAcrossReadsWaitsForItsRest) {
    const std::string bytes =
        "a\xe2\x96\x88"
        "b\xc3\xa9";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        InputDecoder decoder;
        decoder.utf8 = true;
        std::vector<Key> keys;
        DecodeInput(decoder, bytes.substr(0, cut), keys);
        DecodeInput(decoder, bytes.substr(cut), keys);
        EndInput(decoder, keys);
        EXPECT_EQ(keys, (std::vector<Key>{'a', 0xDB, 'b', 0x82})) << "cut at " << cut;
    }
}

// Random bytes: one key per byte at most, every key a code or refused, and the
// ASCII bytes all come through in their order.
TEST(Utf8KeysTest, RandomBytesGiveCodesOrRefusals) {
    std::mt19937 random(777);
    std::string bytes(1 << 16, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const std::vector<Key> keys = DecodeAll(bytes, true);
    EXPECT_LE(keys.size(), bytes.size());
    std::string ascii, asciiKeys;
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) < 0x80) ascii.push_back(b);
    }
    for (Key k : keys) {
        EXPECT_TRUE((k >= 0 && k <= 255) || k == RefusedChar) << k;
        if (k >= 0 && k < 0x80) asciiKeys.push_back(static_cast<char>(k));
    }
    EXPECT_EQ(asciiKeys, ascii);
}

}  // namespace
}  // namespace vorn
