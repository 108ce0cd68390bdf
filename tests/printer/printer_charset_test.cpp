#include "printer/printer_charset.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "printer/printer_channel.hpp"
#include "printer_test_support.hpp"
#include "report/fields.hpp"

namespace vorn {
namespace {

// The statement the writes below stand for; any site serves.
constexpr FailureSite kSite = FailureSite::CityName;

namespace fs = std::filesystem;

TEST(PrinterCharsetTest, NamedForAllElseLocaleForACommand) {
    struct Case {
        const char* named;
        const char* codeset;  // the locale's
        bool command;
        const char* eAcute;  // the bytes of code 0x82, or null when refused
    };
    const Case cases[] = {
        {"", "UTF-8", true, "\u00E9"},          {"", "UTF-8", false, "\x82"},
        {"", "ISO-8859-1", true, "\u00E9"},    // what a spooler's filters read
        {"", "ANSI_X3.4-1968", true, "\x82"},  // the C locale: bytes as they are
        {"cp437", "UTF-8", true, "\x82"},       {"utf8", "ANSI_X3.4-1968", false, "\u00E9"},
        {"Latin1", "UTF-8", false, "\xE9"},     {"latin-one", "UTF-8", true, nullptr},
        {"latin-one", "UTF-8", false, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.named) + "/" + c.codeset + (c.command ? " |" : "");
        const auto set = ChoosePrinterCharset({c.named, LocaleTextCharset(c.codeset)}, c.command);
        if (c.eAcute == nullptr) {
            EXPECT_FALSE(set) << what;
        } else {
            ASSERT_TRUE(set) << what;
            EXPECT_EQ(CharsetBytes(*set, 0x82), c.eAcute) << what;
        }
    }
    EXPECT_EQ(PrinterCharsetRefusal("latin-one"),
              "vorn: VORN_PRINTER_CHARSET='latin-one' is not a character set vorn can print in; "
              "name one that keeps ASCII as it is (UTF-8, ISO-8859-1, CP437, ...), or leave it "
              "unset\n");
}

using PrinterCharsetFileTest = PrinterFolderTest;

TEST_F(PrinterCharsetFileTest, Utf8ReportKeepsItsMarginInCharacters) {
    const fs::path file = folder_ / "utf8.prn";
    PrinterChannel printer(file.string());
    printer.UseCharset({"UTF-8", LocaleTextCharset("")});
    PrintText(printer, std::string(81, '\x82'), kSite);  // the 81st begins a new line
    printer.PutLineEnd();
    PrintText(printer, "a\xb0\f", kSite);
    ASSERT_EQ(ClosePrinter(printer), FailureCode::Normal);
    std::string expected;
    for (int i = 0; i < 80; ++i) expected += "\u00E9";
    expected += "\r\n\u00E9\r\na\u2591\f";
    EXPECT_EQ(ReadWholeFile(file), expected);
}

// A refused set is found at the first character, before the destination is
// opened: nothing is made, and the message is there for the user.
TEST_F(PrinterCharsetFileTest, RefusedSetLeavesNoFile) {
    const fs::path file = folder_ / "never.prn";
    PrinterChannel printer(file.string());
    printer.UseCharset({"latin-one", Utf8Charset()});
    EXPECT_EQ(FailureOf([&] { printer.PutChar('A'); }), FailureCode::DeviceUnavailable);
    EXPECT_FALSE(printer.IsOpen());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(printer.TakeMessages(), PrinterCharsetRefusal("latin-one"));
    EXPECT_EQ(printer.TakeMessages(), "");
}

}  // namespace
}  // namespace vorn
