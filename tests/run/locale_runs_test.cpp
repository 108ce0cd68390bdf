// The built program's names and screen in the locale's character set: a
// Latin-1 locale (made for the test) and names of several bytes a character
// in UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run/pty_program.hpp"
#include "support/run_vorn.hpp"
#include "text/utf8.hpp"

namespace vorn {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// A folder with fr_FR.ISO-8859-1 in it, removed with the fixture.
class Latin1Test : public testing::Test {
protected:
    void SetUp() override {
        const std::string make = "rm -rf '" + locales_ + "' && mkdir -p '" + locales_ +
                                 "' && localedef -i fr_FR -f ISO-8859-1 '" + locales_ +
                                 "/fr_FR.ISO-8859-1' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
    }
    void TearDown() override { std::filesystem::remove_all(locales_); }

    Env Latin1() const { return {{"LOCPATH", locales_}, {"LC_ALL", "fr_FR.ISO-8859-1"}}; }

    const std::string locales_ = test::TempPath("latin1-locales");
};

const std::vector<std::string> kSite = {"--latitude", "40,30",       "--longitude",
                                        "79,55",      "--variation", "6.5"};

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// JSON is UTF-8 whatever the locale: the names come out as they read there.
TEST_F(Latin1Test, JsonHoldsTheNamesInUtf8) {
    const auto run = test::RunVorn("", Latin1(),
                                   With(kSite, {"--site",
                                                "Montr\xE9"
                                                "al",
                                                "--satellite",
                                                "Qu\xE9"
                                                "bec-1=91W",
                                                "--format", "json"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\"name\": \"Montr\u00E9al\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"name\": \"Qu\u00E9bec-1\""), std::string::npos) << run.out;
    EXPECT_TRUE(IsUtf8(run.out)) << run.out;
}

// The screen shows a typed é as the terminal's own é, not as "?".
TEST_F(Latin1Test, TheScreenShowsAccentedLettersInTheLocalesSet) {
    for (const auto& [name, value] : Latin1()) setenv(name.c_str(), value.c_str(), 1);
    const test::PtyRun run = test::StartOnPty();
    unsetenv("LOCPATH");
    unsetenv("LC_ALL");
    ASSERT_GT(run.pid, 0);
    std::string seen;
    ASSERT_TRUE(test::ReadUntil(run.master, "calculations ?", seen)) << seen;
    const std::string typed = "Montr\xE9";
    ASSERT_EQ(write(run.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_TRUE(test::ReadUntil(run.master, "Montr\xE9", seen)) << seen;
    kill(run.pid, SIGTERM);
    test::WaitEnd(run.pid);
    close(run.master);
}

// The text table's name column holds 20 characters, not 20 bytes: the rows
// stay aligned and a name is never cut inside a character.
TEST(Utf8NamesTest, TheTextTableCutsNamesAtTwentyCharacters) {
    std::string twentyOne;
    for (int i = 0; i < 21; ++i) twentyOne += "\u00E9";
    const std::string twenty = twentyOne.substr(0, twentyOne.size() - 2);
    const struct {
        std::string name;
        std::string column;  // the row's first 20 columns
    } cases[] = {
        {"Z\u00FCrich-Sat-\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF",
         "Z\u00FCrich-Sat-\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF  "},
        {twentyOne, twenty},
        {"a" + twentyOne, "a" + twenty.substr(2)},
        {"\u6771\u4EAC-Sat", "\u6771\u4EAC-Sat" + std::string(14, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = test::RunVorn("", {{"LC_ALL", "C.UTF-8"}},
                                       With(kSite, {"--site", "X", "--satellite", c.name + "=77W",
                                                    "--satellite", "Galaxy 19=97W"}));
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(IsUtf8(run.out)) << run.out;
        const std::size_t row = run.out.find(c.column + " 77.0");
        ASSERT_NE(row, std::string::npos) << run.out;
        // The columns after the name start where an ASCII name's do.
        const std::size_t galaxy = run.out.find("Galaxy 19");
        ASSERT_NE(galaxy, std::string::npos);
        const std::string after = run.out.substr(row + c.column.size());
        const std::string asciiAfter = run.out.substr(galaxy + 20);
        EXPECT_EQ(after.find_first_not_of(' ', 1), asciiAfter.find_first_not_of(' ', 1)) << run.out;
    }
}

}  // namespace
}  // namespace vorn
