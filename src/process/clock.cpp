/*
 * Reads and sleeps on the same CLOCK_MONOTONIC, so a deadline made from now() plus a patience can
 * be handed to MillisecondsUntil or PauseUntil as it is.
 */
#include "process/clock.hpp"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vorn {
namespace {

timespec TimespecOf(MonotonicClock::time_point time) {
    const auto ns = time.time_since_epoch().count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

MonotonicClock::time_point MonotonicClock::now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

std::int64_t MillisecondsOf(MonotonicClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

int MillisecondsUntil(MonotonicClock::time_point deadline) {
    const auto left = deadline - MonotonicClock::now();
    if (left <= MonotonicClock::duration::zero()) return 0;
    // 0.2 ms left gives 1, not 0: callers such as HoldFile take 0 to mean that the patience has
    // run out.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

void PauseUntil(MonotonicClock::time_point end) {
    const timespec until = TimespecOf(end);
    // The end is an absolute instant, so starting again after EINTR does not lengthen the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace vorn
