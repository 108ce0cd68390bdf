#include "process/standard_streams.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace vorn {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

// A pipe that takes 64 KiB at a time and refuses more (EAGAIN) until its
// reader has caught up: every byte arrives, in order, and each write(2)
// call is counted.
TEST(StandardStreamsTest, TheWriteLoopWaitsOutAFullPipe) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    std::string data(1 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    std::string got;
    std::thread reader([&] {
        const int flags = fcntl(fds[0], F_GETFL);
        fcntl(fds[0], F_SETFL, flags & ~O_NONBLOCK);
        usleep(20'000);  // the pipe fills first
        got = ReadAll(fds[0]);
    });
    std::size_t calls = 0;
    const bool written = WriteAll(fds[1], data, &calls);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_TRUE(written);
    EXPECT_EQ(got, data);
    EXPECT_GT(calls, 1u);
}

TEST(StandardStreamsTest, TheWriteLoopStopsAtAnError) {
    struct Case {
        const char* path;
        int flags;
        int error;
    };
    for (const Case& c :
         {Case{"/dev/full", O_WRONLY, ENOSPC}, Case{"/dev/null", O_RDONLY, EBADF}}) {
        SCOPED_TRACE(c.path);
        const int fd = open(c.path, c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        errno = 0;
        EXPECT_FALSE(WriteAll(fd, "text"));
        EXPECT_EQ(errno, c.error);
        close(fd);
    }
}

// In a child: standard output (and input) closed at the start, as `>&-` and
// `<&-` leave them. Filled, their numbers are taken, input ends at once and
// a write to output fails with the one message for it.
TEST(StandardStreamsTest, AClosedStreamIsFilledAndStillFailsToWrite) {
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        FillClosedStandardStreams();
        const int next = open("/dev/null", O_RDONLY | O_CLOEXEC);
        char byte;
        const bool ended = read(STDIN_FILENO, &byte, 1) == 0;
        const bool refused = !WriteStandardOutput("table") && errno == EBADF;
        ReportWriteError(errno);
        _exit(next > STDERR_FILENO && ended && refused ? 0 : 1);
    }
    close(err[1]);
    const std::string message = ReadAll(err[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(message, "vorn: write error: Bad file descriptor\n");
}

// While held, messages wait, in order, each given a line end when it has
// none; once sent, the next goes out at once.
TEST(StandardStreamsTest, MessagesWaitForTheHandBack) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    char buffer[256];
    HoldMessages();
    WriteMessage("vorn: first");
    ReportWriteError(ENOSPC);
    WriteMessage("two\nlines\n");
    const ssize_t early = read(fds[0], buffer, sizeof buffer);
    const int earlyError = errno;
    SendHeldMessages();
    WriteMessage("after");
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fds[1]);
    const std::string text = ReadAll(fds[0]);
    close(fds[0]);
    EXPECT_EQ(early, -1);
    EXPECT_EQ(earlyError, EAGAIN);
    EXPECT_EQ(text, "vorn: first\nvorn: write error: No space left on device\ntwo\nlines\nafter\n");
}

}  // namespace
}  // namespace vorn
