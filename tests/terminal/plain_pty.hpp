#pragma once
// A pseudo-terminal in the modes a new one has (canonical, echoing), for the
// tests that see what the program changes on a terminal and hands back.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace vorn::test {

struct PlainPty {
    int master = -1;
    int slave = -1;
    PlainPty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~PlainPty() {
        close(master);
        close(slave);
    }
    PlainPty(const PlainPty&) = delete;
    PlainPty& operator=(const PlainPty&) = delete;

    // Bytes typed on the terminal.
    void Type(const std::string& bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    termios Modes() const {
        termios modes{};
        EXPECT_EQ(tcgetattr(slave, &modes), 0);
        return modes;
    }
    // What has arrived on the master side so far.
    std::string Arrived() const {
        std::string got;
        char buffer[512];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
};

}  // namespace vorn::test
