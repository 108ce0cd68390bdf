#pragma once
// Runs the built program as a child process with the given standard input and
// environment, with no controlling terminal, and collects what it wrote.

#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

struct RunResult {
    std::string out;
    std::string err;
    int exitStatus = -1;  // the exit code, or 128 + signal number
};

RunResult RunVorn(const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
                  const std::vector<std::string>& args = {});

std::string ReadFile(const std::string& path);
std::string TempPath(const std::string& name);

}  // namespace vorn::test
