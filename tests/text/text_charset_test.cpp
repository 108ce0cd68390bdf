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

}  // namespace
}  // namespace vorn
