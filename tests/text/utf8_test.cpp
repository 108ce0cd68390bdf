// The UTF-8 codec, whole texts and byte by byte, against iconv as an oracle
// for every code point.
#include "text/utf8.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Every code point but the surrogates, in order, as UTF-8 by iconv; nothing
// when iconv has no UTF-32 (a C library without its conversion modules).
std::optional<std::string> AllCodePointsByIconv(std::u32string& codes) {
    // Runs through 0x110000 values and leaves out the 0x800 surrogates, which UTF-8 cannot encode,
    // so codes ends up with 1,112,064 entries. It is filled even when the function returns
    // nothing.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) codes.push_back(c);
    }
    // Naming the byte order keeps iconv from expecting or guessing at a byte order mark, and it
    // fits the low-byte-first input built below on a host of either endianness.
    const iconv_t cd = iconv_open("UTF-8", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in;
    for (const char32_t c : codes) {
        // Low byte first: 0x20AC goes in as AC 20 00 00.
        for (int shift = 0; shift < 32; shift += 8) in.push_back(static_cast<char>(c >> shift));
    }
    // No code point takes more than four bytes in UTF-8, so the output cannot run out of room; the
    // unused tail is cut off by toLeft afterwards.
    std::string out(codes.size() * 4, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    // A failed conversion gives an empty string, not nullopt, so the caller fails on it instead of
    // skipping the test.
    if (done == static_cast<std::size_t>(-1)) return std::string();
    out.resize(out.size() - toLeft);
    return out;
}

TEST(Utf8Test, EveryCodePointAsIconvWritesAndReadsIt) {
    std::u32string codes;
    const std::optional<std::string> converted = AllCodePointsByIconv(codes);
    if (!converted) GTEST_SKIP() << "iconv cannot convert from UTF-32 here";
    const std::string& bytes = *converted;
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(EncodeUtf8(codes), bytes);
    EXPECT_TRUE(IsUtf8(bytes));
    EXPECT_EQ(Utf8Length(bytes), codes.size());
    EXPECT_EQ(DecodeUtf8(bytes), codes);

    // The same bytes fed one at a time.
    std::u32string stepped;
    // One reader serves the whole text, so this also checks that each completed character leaves
    // it ready for the next lead byte.
    Utf8Reader reader;
    for (const char c : bytes) {
        const Utf8Step step = Utf8Take(reader, static_cast<unsigned char>(c));
        ASSERT_NE(step, Utf8Step::Invalid);
        if (step == Utf8Step::Complete) stepped.push_back(reader.code);
    }
    EXPECT_EQ(stepped, codes);
}

TEST(Utf8Test, IllFormedBytesAreOneCharacterEach) {
    struct Case {
        std::string bytes;
        std::u32string codes;  // U+FFFD for each ill-formed byte
    };
    const std::vector<Case> cases = {
        {"", U""},
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\x80", U"\uFFFD"},                                // stray continuation
        {"\xC3", U"\uFFFD"},                                // cut short by the end
        {"\xE2\x82\x41", U"\uFFFD\uFFFDA"},                 // cut short by ASCII
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong lead
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong of three
        {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong of four
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF5\xFF", U"\uFFFD\uFFFD"},                      // no lead at all
        {"\xF0\x9F\x98\x80\xC3", U"\U0001F600\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.codes) << c.bytes;
        EXPECT_EQ(Utf8Length(c.bytes), c.codes.size()) << c.bytes;
        // The expected validity is derived from the expected codes: a U+FFFD there means
        // ill-formed input. This holds only while no case contains a well-formed U+FFFD (EF BF
        // BD), which would be valid and yet contain the mark.
        EXPECT_EQ(IsUtf8(c.bytes), c.codes.find(U'\uFFFD') == std::u32string::npos) << c.bytes;
    }
    // The literal is split because a hex escape takes every hex digit that follows, and "a" is
    // one.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a",
                         U'?'),
              U"?a");
}

TEST(Utf8Test, PrefixNeverEndsInHalfACharacter) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string prefix;
    };
    const std::string e = "\xC3\xA9";
    // The count is in characters, not bytes: two characters of the first text are three bytes, Z
    // and C3 BC. A count beyond the end gives the whole text.
    const std::vector<Case> cases = {
        {"Z\xC3\xBCrich", 2, "Z\xC3\xBC"},
        {e + e + e, 2, e + e},
        {e + e, 5, e + e},
        {"abc", 0, ""},
        {"\xE2\x82\x41", 1, "\xE2"},  // an ill-formed byte is one character
        {"\xF0\x9F\x98\x80!", 1, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Prefix(c.text, c.characters), c.prefix) << c.text << ' ' << c.characters;
    }
}

TEST(Utf8Test, SteppingRefusesWhatAWholeReadingRefuses) {
    struct Case {
        std::string bytes;
        std::vector<Utf8Step> steps;
    };
    using S = Utf8Step;
    // A lead that can never start a character, such as C1, is refused at once. Overlong forms,
    // surrogates and values above U+10FFFF are refused only at their last byte, so E0 80 80 gives
    // one Invalid after two More, where DecodeUtf8 gives a replacement for each byte.
    const std::vector<Case> cases = {
        {"A", {S::Complete}},
        {"\xC3\xA9", {S::More, S::Complete}},
        {"\x80", {S::Invalid}},
        {"\xC1", {S::Invalid}},
        {"\xF8", {S::Invalid}},
        {"\xE0\x80\x80", {S::More, S::More, S::Invalid}},
        {"\xED\xBF\xBF", {S::More, S::More, S::Invalid}},
        {"\xF4\x90\x80\x80", {S::More, S::More, S::More, S::Invalid}},
    };
    for (const Case& c : cases) {
        Utf8Reader reader;
        std::vector<Utf8Step> steps;
        for (const char b : c.bytes)
            steps.push_back(Utf8Take(reader, static_cast<unsigned char>(b)));
        EXPECT_EQ(steps, c.steps) << c.bytes;
        // Every case ends in Complete or Invalid, and after either the reader must expect no
        // further continuation bytes.
        EXPECT_EQ(reader.needed, 0) << c.bytes;
    }
}

TEST(Utf8Test, CodesThatHaveNoFormAreWrittenAsTheReplacement) {
    // Both ends of the surrogate range and the first value past U+10FFFF; the expected bytes are
    // U+FFFD in UTF-8.
    for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        EXPECT_EQ(EncodeUtf8(c).view(), "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace vorn
