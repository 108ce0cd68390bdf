// The character sets of the world outside, seen from code page 437.
#include "text/text_charset.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.hpp"

namespace vorn {
namespace {

std::string Byte(int code) { return std::string(1, static_cast<char>(code)); }

TEST(TextCharsetTest, UsualNamesAndAliasesInAnyCase) {
    for (const char* name : {"UTF-8", "utf-8", "utf8", "UTF8"}) {
        const auto set = FindTextCharset(name);
        ASSERT_TRUE(set) << name;
        EXPECT_TRUE(set->utf8) << name;
    }
    for (const char* name : {"CP437", "cp437", "IBM437", "437"}) {
        const auto set = FindTextCharset(name);
        ASSERT_TRUE(set) << name;
        EXPECT_TRUE(set->bytesAsCodes) << name;
    }
    for (const char* name : {"ISO-8859-1", "iso8859-1", "latin1", "ISO-8859-15", "CP1252"}) {
        const auto set = FindTextCharset(name);
        ASSERT_TRUE(set) << name;
        EXPECT_FALSE(set->utf8 || set->bytesAsCodes) << name;
    }
    // Unknown, not keeping ASCII as it is, or more than a name.
    for (const char* name : {"", "no-such-set", "C", "UTF-16", "UTF-32", "EBCDIC-US", " UTF-8",
                             "UTF-8 ", "UTF-8//TRANSLIT", "ISO-8859-1//IGNORE"}) {
        EXPECT_FALSE(FindTextCharset(name)) << '"' << name << '"';
    }
}

// Every code of 128 to 255 in three sets; below 128 every set is ASCII, the
// control codes (line ends, form feed) included.
TEST(TextCharsetTest, BytesOfEveryCode) {
    const auto utf8 = FindTextCharset("UTF-8");
    const auto latin1 = FindTextCharset("ISO-8859-1");
    ASSERT_TRUE(utf8 && latin1);
    const TextCharset cp437 = Cp437Charset();
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        EXPECT_EQ(CharsetBytes(cp437, c), Byte(code)) << code;
        const std::string glyph = code < 128 ? Byte(code) : std::string(Cp437Glyph(c));
        EXPECT_EQ(CharsetBytes(*utf8, c), glyph) << code;
        if (code < 128) {
            EXPECT_EQ(CharsetBytes(*latin1, c), Byte(code)) << code;
        }
    }
    EXPECT_EQ(CharsetText(*latin1,
                          "Montr\x82"
                          "al \x81\x9c\xe1\xf8\xb0\xdb"),
              "Montr\xe9"
              "al \xfc\xa3\xdf\xb0??");  // ü £ ß °, and two blocks Latin-1 lacks
    EXPECT_EQ(CharsetText(*utf8, "\x80\xff\xfd\r\n\f"), "\u00C7\u00A0\u00B2\r\n\f");
}

TEST(TextCharsetTest, SingleBytesReadAsCodes) {
    const auto latin1 = FindTextCharset("latin1");
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->read[0xE9 - 128], 0x82);  // é
    EXPECT_EQ(latin1->read[0xC7 - 128], 0x80);  // Ç
    EXPECT_EQ(latin1->read[0xA4 - 128], -1);    // ¤: code page 437 lacks it
    EXPECT_EQ(latin1->read[0x80 - 128], -1);    // a C1 control
    // Whatever reads as a code is written back as the same byte.
    for (int i = 0; i < 128; ++i) {
        const int code = latin1->read[static_cast<std::size_t>(i)];
        if (code >= 128) {
            EXPECT_EQ(CharsetBytes(*latin1, static_cast<unsigned char>(code)), Byte(128 + i)) << i;
        }
    }
    // The C locale and an unknown one take every byte as its code.
    for (const char* codeset : {"ANSI_X3.4-1968", "", "no-such-set"}) {
        EXPECT_TRUE(LocaleTextCharset(codeset).bytesAsCodes) << codeset;
    }
    EXPECT_TRUE(LocaleTextCharset("UTF-8").utf8);
}

TEST(TextCharsetTest, Utf8WithoutIconvIsUtf8ByIconv) {
    const auto found = FindTextCharset("UTF-8");
    ASSERT_TRUE(found);
    const TextCharset& utf8 = Utf8Charset();
    EXPECT_TRUE(utf8.utf8 && found->utf8);
    EXPECT_EQ(utf8.bytesAsCodes, found->bytesAsCodes);
    EXPECT_EQ(utf8.read, found->read);
    EXPECT_EQ(utf8.write, found->write);
    EXPECT_EQ(utf8.controls, found->controls);
}

TEST(TextCharsetTest, ScreenGlyphsOfEveryKindOfCode) {
    const auto latin1 = FindTextCharset("ISO-8859-1");
    ASSERT_TRUE(latin1);
    const TextCharset cp437 = Cp437Charset();
    const struct {
        unsigned char code;
        std::string utf8, latin1, cp437;
    } cases[] = {
        {'A', "A", "A", "A"},
        {0, " ", " ", " "},
        {0x01, "\u263A", "?", "\x01"},     // ☺
        {0x14, "\u00B6", "\xB6", "\x14"},  // ¶
        {0x7F, "\u2302", "?", "\x7F"},     // ⌂
        {0x82, "\u00E9", "\xE9", "\x82"},  // é
        {0xB0, "\u2591", "?", "\xB0"},     // ░
        {0xFF, "\u00A0", "\xA0", "\xFF"},  // no-break space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharsetGlyph(Utf8Charset(), c.code), c.utf8) << int{c.code};
        EXPECT_EQ(CharsetGlyph(*latin1, c.code), c.latin1) << int{c.code};
        EXPECT_EQ(CharsetGlyph(cp437, c.code), c.cp437) << int{c.code};
    }
}

}  // namespace
}  // namespace vorn
