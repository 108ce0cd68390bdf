#include "process/clock.hpp"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <climits>
#include <csignal>

namespace vorn {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(ClockTest, MillisecondsUntilADeadlineForPoll) {
    const MonotonicClock::time_point now = MonotonicClock::now();
    EXPECT_EQ(MillisecondsUntil(now - milliseconds(1)), 0);
    EXPECT_EQ(MillisecondsUntil(MonotonicClock::time_point{}), 0);
    // What is left is rounded up, so a poll started after the call never
    // wakes before the deadline.
    const MonotonicClock::time_point soon = MonotonicClock::now() + microseconds(2'500);
    const int left = MillisecondsUntil(soon);
    EXPECT_GE(MonotonicClock::now() + milliseconds(left), soon);
    EXPECT_LE(left, 3);
    const int hour = MillisecondsUntil(MonotonicClock::now() + hours(1));
    EXPECT_LE(hour, 3'600'000);
    EXPECT_GT(hour, 3'599'000);
    EXPECT_EQ(MillisecondsUntil(MonotonicClock::time_point::max()), INT_MAX);
    EXPECT_EQ(MillisecondsOf(MonotonicClock::time_point(nanoseconds(1'234'999'999))), 1'234);
}

void OnAlarm(int) {}

// Signals that interrupt the pause (a resize, a child's end) do not cut it short.
TEST(ClockTest, APauseLastsThroughSignals) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = OnAlarm;  // no SA_RESTART: the sleep sees EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    itimerval every{{0, 5'000}, {0, 5'000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);

    const MonotonicClock::time_point end = MonotonicClock::now() + milliseconds(60);
    PauseUntil(end);
    EXPECT_GE(MonotonicClock::now(), end);

    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
}

}  // namespace
}  // namespace vorn
