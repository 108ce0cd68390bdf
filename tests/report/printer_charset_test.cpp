/*
 * Checks which names select a printer character set, which bytes each code becomes in either set,
 * and that a UTF-8 report still breaks its lines by characters. The last test sends text through a
 * real PrinterChannel into a file in a scratch folder and compares the file byte for byte.
 */
#include "report/printer_charset.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "report/cp437.hpp"
#include "report/fields.hpp"
#include "report/printer_channel.hpp"

namespace vorn {
namespace {

// The statement the writes below stand for; any site serves.
constexpr FailureSite kSite = FailureSite::CityName;

namespace fs = std::filesystem;

TEST(PrinterCharsetTest, OnlyUtf8OrNothingNamesASet) {
    EXPECT_EQ(ParsePrinterCharset(nullptr), PrinterCharset::Cp437);
    EXPECT_EQ(ParsePrinterCharset(""), PrinterCharset::Cp437);
    EXPECT_EQ(ParsePrinterCharset("UTF-8"), PrinterCharset::Utf8);
    // The name must match exactly: another case, a lost hyphen or a trailing blank gives nullopt,
    // not the default that an unset or empty value gets.
    for (const char* other : {"utf-8", "UTF8", "UTF-8 ", "CP437", "IBM437", "latin1", "C"}) {
        EXPECT_EQ(ParsePrinterCharset(other), std::nullopt) << other;
    }
    EXPECT_EQ(PrinterCharsetRefusal("latin1"),
              "vorn: VORN_PRINTER_CHARSET='latin1' is not a character set vorn can print in; set "
              "it to UTF-8, or leave it unset for code page 437\n");
}

TEST(PrinterCharsetTest, BytesOfEveryCode) {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        EXPECT_EQ(PrinterBytes(PrinterCharset::Cp437, c), std::string(1, static_cast<char>(c)))
            << code;
        // ASCII and the control codes (line ends, form feed) stay bytes in UTF-8 too.
        const std::string utf8 =
            code < 128 ? std::string(1, static_cast<char>(c)) : std::string(Cp437Glyph(c));
        EXPECT_EQ(PrinterBytes(PrinterCharset::Utf8, c), utf8) << code;
    }
    // Spelled out by hand, because the loop takes its expected UTF-8 from Cp437Glyph and would not
    // notice a wrong glyph there.
    EXPECT_EQ(PrinterBytes(PrinterCharset::Utf8, 0x82), "\u00E9");
    EXPECT_EQ(PrinterBytes(PrinterCharset::Utf8, 0xDB), "\u2588");
}

TEST(PrinterCharsetTest, Utf8ReportKeepsItsMarginInCharacters) {
    std::string pattern = (fs::temp_directory_path() / "vorn-charset-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "utf8.prn";
    {
        // Lives in an inner block, so the channel is closed and destroyed before the file is read
        // back.
        PrinterChannel printer(file.string());
        printer.UseCharset(PrinterCharset::Utf8);
        // Each 0x82 becomes two bytes, so 80 of them are 160 bytes and still fill just one line.
        PrintText(printer, std::string(81, '\x82'), kSite);  // the 81st begins a new line
        printer.PutLineEnd();
        PrintText(printer, "a\xb0\f", kSite);
        ASSERT_EQ(ClosePrinter(printer), FailureCode::Normal);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string expected;
    for (int i = 0; i < 80; ++i) expected += "\u00E9";
    // The first line end is the one put in at the margin, the second comes from PutLineEnd; the
    // form feed passes through as one byte.
    expected += "\r\n\u00E9\r\na\u2591\f";
    EXPECT_EQ(bytes, expected);
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace vorn
