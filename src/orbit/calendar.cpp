/*
 * Converts between civil dates and the propagator's day count. DaysFromYearDay and ParseIsoUtc,
 * which read written dates, both form a full Julian day first and subtract that of day 0 last, so
 * the same moment is rounded in the same way. FormatIsoUtc goes back, rounding to whole seconds
 * before it splits day from time.
 */
#include "orbit/calendar.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "orbit/earth_frame.hpp"

namespace vorn::orbit {

namespace {

// The propagator's day 0 (1949 December 31) in days from 1970 January 1.
const std::int64_t kDay0 = DaysFromCivil(1949, 12, 31);

// Ends in .5 because Julian days begin at noon and civil days at midnight.
constexpr double kJulianDayOf1970 = 2440587.5;

// The time goes through its Julian day as one double, rounded as the
// reference program of the propagator rounds an epoch: a highly eccentric
// orbit magnifies that last bit into millimetres.
double FromJulianDay(double julianDay) { return julianDay - kJulianDayOfDay0; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; ParseIsoUtc tests it before calling.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Exactly `width` digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        // Signs and blanks are refused too, so "+5" is not a two-digit number.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::chrono::sys_days date{std::chrono::year{year} / month / day};
    return date.time_since_epoch().count();
}

// kDay0 is -7306, so subtracting it adds: second 0 gives day 7306.
double DaysFromUnixSeconds(double seconds) { return seconds / 86'400.0 - kDay0; }

double DaysFromYearDay(int year, double dayOfYear) {
    // The 1 comes off because January 1 is day 1.0, not 0: 1970 with day 1.5 gives Julian day
    // 2440588.0, which is day 7306.5.
    return FromJulianDay(static_cast<double>(DaysFromCivil(year, 1, 1) - 1) + kJulianDayOf1970 +
                         dayOfYear);
}

std::optional<double> ParseIsoUtc(std::string_view text) {
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    // The digit tests stand first: once the minute has been read the text has at least 16
    // characters, so the separators at 4 to 13 exist.
    if (!year || !month || !day || !hour || !minute || text[4] != '-' || text[7] != '-' ||
        text[10] != 'T' || text[13] != ':') {
        return std::nullopt;
    }
    // The month's range is tested before DaysInMonth uses it. Hour 24 is refused.
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59) {
        return std::nullopt;
    }
    double seconds = 0;
    if (text.size() > 16) {
        // ":SS" and a fraction of any length.
        const auto whole = Digits(text, 17, 2);
        // Second 60 is refused, so a leap second cannot be given.
        if (text[16] != ':' || !whole || *whole > 59) return std::nullopt;
        seconds = *whole;
        // Two digits at 17 mean at least 19 characters, so substr cannot throw; at exactly 19 the
        // rest is empty and there is no fraction.
        std::string_view rest = text.substr(19);
        if (!rest.empty()) {
            if (rest[0] != '.' || rest.size() < 2) return std::nullopt;
            double fraction = 0;
            double unit = 0.1;
            for (char c : rest.substr(1)) {
                if (c < '0' || c > '9') return std::nullopt;
                // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
                fraction += (c - '0') * unit;
                unit /= 10;
            }
            seconds += fraction;
        }
    }
    const double dayFraction = (*hour * 3600.0 + *minute * 60.0 + seconds) / 86400.0;
    return FromJulianDay(static_cast<double>(DaysFromCivil(*year, *month, *day)) +
                         kJulianDayOf1970 + dayFraction);
}

std::string FormatIsoUtc(double days) {
    // Rounding the whole time first lets the carry reach the date: 23:59:59.6 becomes 00:00:00 of
    // the next day, not second 60.
    const double secondsTotal = std::round(days * 86400.0);
    // floor keeps the time of day positive before day 0: -0.25 gives day -1 and second 64800,
    // which is 18:00 on 1949 December 30.
    const auto whole = static_cast<std::int64_t>(std::floor(secondsTotal / 86400.0));
    const auto second =
        static_cast<std::int64_t>(secondsTotal - static_cast<double>(whole) * 86400.0);
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{whole + kDay0}}};
    const int year = static_cast<int>(date.year());
    const auto month = static_cast<unsigned>(date.month());
    const auto day = static_cast<unsigned>(date.day());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", year, month, day,
                  static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60));
    return text;
}

}  // namespace vorn::orbit
