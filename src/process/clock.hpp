#pragma once
// The one clock of the run's deadlines and pauses (the keyboard's escape
// timeout, the printer's patience, the closing prompt's pause): the system's
// monotonic clock, which no one can set, so a deadline is never moved by a
// change of the time of day.

#include <chrono>
#include <cstdint>

namespace vorn {

// A std::chrono clock over CLOCK_MONOTONIC.
struct MonotonicClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

// The time in whole milliseconds of the clock, as the key reader counts it.
std::int64_t MillisecondsOf(MonotonicClock::time_point time);

// Milliseconds from now until `deadline`, rounded up, for poll(2): 0 when
// it has passed, at most INT_MAX.
int MillisecondsUntil(MonotonicClock::time_point deadline);

// Sleeps until `end`, a signal handled on the way notwithstanding.
void PauseUntil(MonotonicClock::time_point end);

}  // namespace vorn
