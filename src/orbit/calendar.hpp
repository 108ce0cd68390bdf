#pragma once
// Dates as the element sets write them, in the propagator's days (from 1949
// December 31, 0 h UTC): the two-line set's year and day of the year, and
// ISO 8601 date and time in UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::orbit {

// Days from 1970 January 1 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day);

// The propagator's days of a moment given in seconds from 1970 January 1,
// 0 h UTC.
double DaysFromUnixSeconds(double seconds);

// Day 1.0 of a year is its January 1, 0 h.
double DaysFromYearDay(int year, double dayOfYear);

// "YYYY-MM-DDTHH:MM[:SS[.ffffff]]" with an optional "Z"; nothing when the
// text is not such a time or names no real date.
std::optional<double> ParseIsoUtc(std::string_view text);

// The time as "YYYY-MM-DDTHH:MM:SSZ", to the nearest second.
std::string FormatIsoUtc(double days);

}  // namespace vorn::orbit
