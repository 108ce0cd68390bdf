/*
 * Checks how the argument list selects an action, and what the version, usage and help texts
 * contain. Parse turns a plain list of strings into the argc and argv that main would receive, so
 * the table of cases needs only the arguments after the program name. The texts are tested for
 * their shape and key words, not their full wording.
 */
#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Takes the list by value: argv needs writable characters, and the copies live until
// ParseCommandLine has returned.
CommandLineAction Parse(std::vector<std::string> arguments) {
    // Has to come before the pointers are collected, because inserting moves the strings and would
    // leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "vorn");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // argv ends in a null pointer, as main's does, and the count passed on leaves it out.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// An option counts only when spelled exactly and given alone. Even two valid options together are
// a usage error, and an empty string is still an argument, unlike an empty list.
TEST(CommandLineTest, ActionForEachArgumentList) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLineAction expected;
    };
    const Case cases[] = {
        {{}, CommandLineAction::Run},
        {{"--help"}, CommandLineAction::Help},
        {{"--version"}, CommandLineAction::Version},
        {{"--bogus"}, CommandLineAction::UsageError},
        {{"-h"}, CommandLineAction::UsageError},
        {{"--HELP"}, CommandLineAction::UsageError},
        {{"--help="}, CommandLineAction::UsageError},
        {{"--versio"}, CommandLineAction::UsageError},
        {{""}, CommandLineAction::UsageError},
        {{"--"}, CommandLineAction::UsageError},
        {{"Pittsburgh"}, CommandLineAction::UsageError},
        {{"--help", "--version"}, CommandLineAction::UsageError},
        {{"--version", "extra"}, CommandLineAction::UsageError},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            // The quotes make an empty argument visible in a failure message.
            shown += " '" + argument + "'";
        }
        EXPECT_EQ(Parse(c.arguments), c.expected) << "arguments:" << shown;
    }
}

// With a count of 0 the vector is null, so the count must be checked before argv is read.
TEST(CommandLineTest, NoArgumentVectorAtAllRuns) {
    EXPECT_EQ(ParseCommandLine(0, nullptr), CommandLineAction::Run);
}

TEST(CommandLineTest, VersionComesFromTheBuild) {
    EXPECT_EQ(VersionText(), std::string("vorn ") + VORN_VERSION + "\n");
    // A project version has the form MAJOR.MINOR.PATCH.
    const std::string version = VORN_VERSION;
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

TEST(CommandLineTest, UsageLineIsOneLineAndTheHelpNamesTheOptions) {
    const std::string line{UsageLine()};
    ASSERT_FALSE(line.empty());
    // The first line end being the last character proves there is exactly one. The check above
    // must stop the test on an empty line, where size() - 1 would wrap around.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_NE(line.find("vorn"), std::string::npos);

    const std::string help{UsageText()};
    EXPECT_EQ(help.rfind(line, 0), 0u) << "the help opens with the usage line";
    for (const char* word : {"--help", "--version", "VORN_PRINTER", "/dev/lp0"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
}  // namespace vorn
