/*
 * Runs the built program with its three standard streams on pipes, feeding input and collecting
 * output in one poll loop until both output streams close. RunVorn then reaps the child and turns
 * its wait status into a single number. ReadFile and TempPath are independent helpers for tests
 * that work with files.
 */
#include "support/run_vorn.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorn::test {

// The caller's environment is applied after the printer variables are cleared, so a test can still
// set them itself. A failed exec shows up as exit status 127.
RunResult RunVorn(const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the spare pipe ends out of the program; the copies dup2 makes on 0, 1
    // and 2 do not inherit the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        setsid();  // no controlling terminal, as under CI or cron
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        unsetenv("VORN_PRINTER");
        unsetenv("VORN_PRINTER_CHARSET");
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VORN_BINARY));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        signal(SIGPIPE, SIG_DFL);  // as a shell starts it, whatever this test process set
        alarm(60);                 // never hang a test run
        execv(VORN_BINARY, argv.data());
        _exit(127);
    }
    // The parent must drop its copies of the child's ends, or the reads below would never see end
    // of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A child that exits without reading its input then makes write fail instead of killing the
    // test process.
    signal(SIGPIPE, SIG_IGN);

    RunResult result;
    std::size_t sent = 0;
    bool inOpen = true;
    if (input.empty()) {
        close(in[1]);
        inOpen = false;
    }
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        // Poll skips a negative descriptor, which is how the input slot is retired once closed.
        pollfd fds[3] = {
            {out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inOpen ? in[1] : -1, POLLOUT, 0}};
        if (poll(fds, 3, 60000) <= 0) break;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        if (inOpen && fds[2].revents != 0) {
            const ssize_t n = (fds[2].revents & POLLOUT)
                                  ? write(in[1], input.data() + sent, input.size() - sent)
                                  : -1;
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (n <= 0 || sent == input.size()) {
                close(in[1]);
                inOpen = false;
            }
        }
    }
    if (inOpen) close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run stopped by the alarm, signal 14, gives 142.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Reads bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Only builds the name, creating no file. The process id keeps parallel test processes apart, but
// the same name within one process gives the same path.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    path += "/vorn-test-" + std::to_string(getpid()) + "-" + name;
    return path;
}

}  // namespace vorn::test
