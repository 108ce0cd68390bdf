/*
 * Checks how ReadSettings turns environment variables into a Settings value. Each table row names
 * the variables to set and the fields expected from them. For each row an Environment object first
 * clears the listed variables and sets the row's own, then the settings are read and compared, and
 * its destructor restores the caller's values before the next row.
 */
#include "process/settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// A variable that a case sets must be listed here: only these are cleared beforehand and put back
// afterwards, so another would leak into later cases.
const char* const kVariables[] = {
    "VORN_PRINTER", "VORN_PRINTER_CHARSET", "TERM", "NO_COLOR", "LC_ALL", "LC_CTYPE", "LANG"};

// The variables of one case set, the rest unset; the caller's put back after.
class Environment {
public:
    explicit Environment(const std::vector<std::pair<const char*, const char*>>& set) {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv need not stay
            // valid once the environment changes.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : set) setenv(name, value, 1);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            // A variable that was set but empty comes back empty, not unset.
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SettingsTest, EachVariableAsTheRunTakesIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> set;
        std::string printer;
        // Here nullopt means unset and "" means set but empty; printer is "" for both.
        std::optional<std::string> charset;
        std::optional<std::string> term;
        // NO_COLOR counts when it is not empty, whatever it says: "0" gives true, "" gives false.
        bool noColour;
        bool utf8;
    };
    const Case cases[] = {
        {"nothing set", {}, "", std::nullopt, std::nullopt, false, false},
        {"empty values",
         {{"VORN_PRINTER", ""}, {"VORN_PRINTER_CHARSET", ""}, {"TERM", ""}, {"NO_COLOR", ""}},
         "",
         "",
         "",
         false,
         false},
        // the printer's set is kept as it stands, to be judged where it is used
        {"values",
         {{"VORN_PRINTER", "|lp -o raw"},
          {"VORN_PRINTER_CHARSET", "utf8 "},
          {"TERM", "screen"},
          {"NO_COLOR", "0"}},
         "|lp -o raw",
         "utf8 ",
         "screen",
         true,
         false},
        {"UTF-8 from LANG", {{"LANG", "C.UTF-8"}}, "", std::nullopt, std::nullopt, false, true},
        {"UTF-8 from LC_CTYPE",
         {{"LC_CTYPE", "C.UTF-8"}},
         "",
         std::nullopt,
         std::nullopt,
         false,
         true},
        {"LC_ALL first",
         {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
         "",
         std::nullopt,
         std::nullopt,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needs a name: a temporary would restore the environment before ReadSettings runs.
        const Environment environment(c.set);
        const Settings settings = ReadSettings();
        EXPECT_EQ(settings.printer, c.printer);
        EXPECT_EQ(settings.printerCharset, c.charset);
        EXPECT_EQ(settings.term, c.term);
        EXPECT_EQ(settings.noColour, c.noColour);
        EXPECT_EQ(settings.locale.utf8, c.utf8);
    }
}

}  // namespace
}  // namespace vorn
