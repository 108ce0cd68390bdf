/*
 * Checks the conversions between ISO 8601 text in UTC and a count of days, and the day counts made
 * from a civil date or a day of the year. ParseIsoUtc first runs on texts it must take or refuse,
 * then supplies the input for the FormatIsoUtc checks, so a fault in the parser shows up in both
 * tests.
 */
#include "orbit/calendar.hpp"

#include <gtest/gtest.h>

namespace vorn::orbit {
namespace {

TEST(CalendarTest, IsoTimesAndTheirDays) {
    // Day 0 is 1949 December 31, 0 h.
    const struct {
        const char* text;
        std::optional<double> days;
    } cases[] = {
        {"1949-12-31T00:00:00Z", 0.0},
        {"1950-01-01T12:00", 1.5},
        {"2000-01-01T12:00:00", 18263.5},
        {"2024-02-29T06:00:00.000000Z", 27088.25},
        {"2000-01-01T00:00:30.5Z", 18263 + 30.5 / 86400},
        {"2025-02-29T00:00Z", {}},
        {"2025-13-01T00:00Z", {}},
        {"2025-01-01T24:00Z", {}},
        {"2025-01-01T12:60Z", {}},
        {"2025-01-01T12:00:60Z", {}},
        {"2025-01-01 12:00Z", {}},
        {"2025-01-01T12:00:00.Z", {}},
        {"2025-01-01T12:00:00+01:00", {}},
        {"2025-1-01T12:00Z", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto days = ParseIsoUtc(c.text);
        ASSERT_EQ(days.has_value(), c.days.has_value()) << c.text;
        if (days) {
            EXPECT_NEAR(*days, *c.days, 1e-9) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(DaysFromYearDay(2000, 1.5), 18263.5);
    EXPECT_DOUBLE_EQ(DaysFromYearDay(2024, 60.25), 27088.25);
}

TEST(CalendarTest, FormatsToTheNearestSecond) {
    for (const char* text : {"1949-12-31T00:00:00Z", "2000-02-29T23:59:59Z", "2024-12-31T12:34:56Z",
                             "2100-03-01T00:00:01Z", "1957-10-04T19:28:34Z"}) {
        EXPECT_EQ(FormatIsoUtc(*ParseIsoUtc(text)), text);
    }
    // With 0.4 s left to midnight the time rounds up, and the carry runs through minute, hour,
    // day, month and year.
    EXPECT_EQ(FormatIsoUtc(*ParseIsoUtc("2024-12-31T23:59:59.6Z")), "2025-01-01T00:00:00Z");
    // DaysFromCivil counts from 1970 January 1, not from the day 0 of ParseIsoUtc.
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
}

}  // namespace
}  // namespace vorn::orbit
