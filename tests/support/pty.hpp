#pragma once
// A pseudo-terminal that a test opens for itself: the slave side is the
// terminal (or the tty printer) that the code under test uses, the master side
// is the user's keyboard and screen. Both ends are closed on exec, so a
// program started on the slave side holds no more of it than the descriptors
// it is given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

namespace vorn::test {

// The modes the slave side starts in: those a new terminal has (canonical,
// echoing, output processing), or raw.
enum class PtyModes { Plain, Raw };

struct Pty {
    int master = -1;
    int slave = -1;

    explicit Pty(PtyModes modes = PtyModes::Plain, int rows = 25, int cols = 80) {
        termios raw{};
        cfmakeraw(&raw);
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master, &slave, nullptr, modes == PtyModes::Raw ? &raw : nullptr, &size) !=
            0) {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
    }
    ~Pty() {
        CloseSlave();
        if (master >= 0) close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    std::string SlaveName() const { return ttyname(slave); }
    void CloseSlave() {
        if (slave >= 0) close(std::exchange(slave, -1));
    }
    // The master side for the caller to close, which hangs the terminal up.
    int ReleaseMaster() { return std::exchange(master, -1); }

    void Resize(int rows, int cols) const {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ioctl(master, TIOCSWINSZ, &size);
    }
    termios Modes() const {
        termios modes{};
        EXPECT_EQ(tcgetattr(slave, &modes), 0);
        return modes;
    }

    // Bytes typed on the terminal.
    void Type(std::string_view bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What has arrived on the master side until it has been quiet for
    // `quiet` milliseconds.
    std::string Arrived(int quiet = 20) const {
        std::string got;
        char buffer[512];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, quiet) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Everything written on the slave side since the last call: a marker is
    // written after it and the master side is read up to the marker, so no
    // wait for quiet is needed. For a raw slave side, which passes the
    // marker through unchanged.
    std::string Take() const {
        static constexpr std::string_view kMarker = "\x02<end of frame>\x03";
        EXPECT_EQ(write(slave, kMarker.data(), kMarker.size()),
                  static_cast<ssize_t>(kMarker.size()));
        std::string got;
        char buffer[4096];
        while (got.size() < kMarker.size() ||
               got.compare(got.size() - kMarker.size(), kMarker.size(), kMarker) != 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) {
                ADD_FAILURE() << "terminal output stopped";
                return got;
            }
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        got.resize(got.size() - kMarker.size());
        return got;
    }
};

}  // namespace vorn::test
