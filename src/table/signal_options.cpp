/*
 * Reads the signal options into one SignalRequest, stopping at the first fault. Numbers go through
 * RangedNumber, which checks form and then range; obstacles and horizon files are gathered into a
 * single horizon. The day is settled last, and only when a sun feature asks for it. The request
 * then answers for its own beamwidth and clearance margin, which later steps take from it.
 */
#include "table/signal_options.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dish/beam.hpp"
#include "table/model_variation.hpp"

namespace vorn {
namespace {

// A horizon file is a few hundred lines; a larger one is not one.
constexpr std::size_t kHorizonFileLimit = 1 << 20;

// A plain decimal number: a sign, digits and at most one decimal point,
// nothing else (no blanks, no exponent), as the angle options take theirs.
std::optional<double> PlainNumber(std::string_view text) {
    std::string_view digits = text;
    // The sign is taken off here because from_chars does not accept a leading "+"; it is put back
    // at the return.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    bool point = false, digit = false;
    for (const char c : digits) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and ".", which pass the loop without a digit. Past this line the text is not
    // empty, so its first character can be read.
    if (!digit) return std::nullopt;
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return text.front() == '-' ? -value : value;
}

// The option's number within [low, high] (above low when `aboveLow`), or
// the refusal naming it.
std::variant<double, SiteOptionError> RangedNumber(std::string_view option,
                                                   const std::string& value, double low,
                                                   double high, bool aboveLow,
                                                   std::string_view unit) {
    const auto number = PlainNumber(value);
    if (!number)
        return SiteOptionError{InvalidArgument(option, value, "a plain decimal number wanted")};
    // The lower bound itself is refused for --dish, where a diameter of 0 means nothing, but taken
    // for --dish-offset, where 0 is a valid angle. The upper bound is allowed in both cases.
    const bool low_ok = aboveLow ? *number > low : *number >= low;
    if (!low_ok || *number > high) {
        const auto bound = [](double limit) {
            char text[32];
            // to_chars writes the shortest form, so the bounds read "above 0 and at most 100
            // metres wanted", without trailing zeros.
            const auto end = std::to_chars(text, text + sizeof text, limit).ptr;
            return std::string(text, end);
        };
        return SiteOptionError{
            InvalidArgument(option, value,
                            std::string(aboveLow ? "above " : "from ") + bound(low) +
                                (aboveLow ? " and at most " : " to ") + bound(high) + " " +
                                std::string(unit) + " wanted")};
    }
    return *number;
}

// --date, or the day of --time (whose whole value the element sets' reader
// checks), or today.
std::variant<CalendarDate, SiteOptionError> SunDay(const TableOptions& options,
                                                   CalendarDate today) {
    // A typed --date wins over --time. "2026-03-05T12:00Z" gives 2026-03-05; a time whose first
    // ten characters are no usable day falls through to today without a refusal here.
    if (!options.date && options.time && options.time->size() > 10) {
        const auto day = ReadIsoDate(std::string_view(*options.time).substr(0, 10));
        if (day && IsCalendarDate(*day) && day->year >= 1900 && day->year <= 2099) return *day;
    }
    if (!options.date) return today;
    const auto wrong = [&options](std::string_view why) {
        return SiteOptionError{InvalidArgument("--date", *options.date, why)};
    };
    const auto date = ReadIsoDate(*options.date);
    // Form, then calendar, then years: each refusal can rely on the checks before it, so the
    // message names the real fault.
    if (!date) return wrong("a date YYYY-MM-DD wanted");
    if (!IsCalendarDate(*date)) return wrong("no such day");
    if (date->year < 1900 || date->year > 2099)
        return wrong("the sun is reckoned for 1900 to 2099");
    return *date;
}

}  // namespace

std::optional<double> SignalRequest::Beamwidth() const {
    // The sun features need a beamwidth even when no dish is given, and then the default diameter
    // serves. With neither there is nothing to report.
    if (!diameter && !AsksForSun()) return std::nullopt;
    return HalfPowerBeamwidth(diameter.value_or(kDefaultDishDiameter), frequency);
}

double SignalRequest::ClearanceMargin() const {
    // Half the beamwidth, the beam's reach to one side of its axis: a beam 2 degrees wide gives a
    // margin of 1. Only a dish that was typed counts; the default diameter used for the sun does
    // not widen the margin, which stays 0.
    return diameter ? HalfPowerBeamwidth(*diameter, frequency) / 2.0 : 0.0;
}

std::variant<SignalRequest, SiteOptionError> ReadSignalOptions(const TableOptions& options,
                                                               CalendarDate today) {
    SignalRequest request;
    if (options.dish) {
        auto read = RangedNumber("--dish", *options.dish, 0.0, 100.0, true, "metres");
        // The refusal already names its option and value, so it is handed on as it is.
        if (auto* error = std::get_if<SiteOptionError>(&read)) return std::move(*error);
        request.diameter = std::get<double>(read);
    }
    if (options.frequency) {
        auto read = RangedNumber("--frequency", *options.frequency, 1.0, 100.0, false, "GHz");
        if (auto* error = std::get_if<SiteOptionError>(&read)) return std::move(*error);
        request.frequency = std::get<double>(read);
    }
    if (options.dishOffset) {
        auto read = RangedNumber("--dish-offset", *options.dishOffset, 0.0, 45.0, false, "degrees");
        if (auto* error = std::get_if<SiteOptionError>(&read)) return std::move(*error);
        request.offset = std::get<double>(read);
    }
    request.motor = options.motor;
    request.sunOutages = options.sunOutages;
    request.sunCompass = options.sunCompass;
    for (const std::string& value : options.obstacles) {
        auto read = ReadObstacle(value);
        if (auto* error = std::get_if<HorizonError>(&read)) {
            // ReadObstacle gives only the reason, so the option and the value are added here.
            // ReadHorizonFile below returns a finished message.
            return SiteOptionError{InvalidArgument("--obstacle", value, error->why)};
        }
        request.horizon.obstacles.push_back(std::get<Obstacle>(read));
    }
    for (const std::string& path : options.horizons) {
        auto read = ReadHorizonFile(path);
        if (auto* error = std::get_if<SiteOptionError>(&read)) return std::move(*error);
        request.horizon.profiles.push_back(std::get<HorizonProfile>(std::move(read)));
    }
    // Without a sun feature --date is not looked at here, and the request's day keeps its initial
    // value.
    if (request.AsksForSun()) {
        const auto day = SunDay(options, today);
        if (const auto* error = std::get_if<SiteOptionError>(&day)) return *error;
        request.day = std::get<CalendarDate>(day);
    }
    return request;
}

std::variant<HorizonProfile, SiteOptionError> ReadHorizonFile(const std::string& path) {
    const auto cannot = [&path](std::string_view why) {
        return SiteOptionError{"cannot read the horizon file " + QuotedArgument(path) +
                               " for '--horizon': " + std::string(why)};
    };
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // errno is read at once, before another call can change it.
    if (descriptor < 0) return cannot(std::strerror(errno));
    std::string text;
    char buffer[65536];
    int error = 0;
    // The size is tested before each read, so the text passes the limit by at most one buffer. A
    // file of exactly 1 MiB goes round once more, finds the end and is accepted; one byte more
    // ends the loop and is refused below.
    while (text.size() <= kHorizonFileLimit) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal has taken nothing and is tried again.
        if (count < 0 && errno == EINTR) continue;
        // The error is kept because close may overwrite errno. The next line then leaves the loop
        // for an error and for the end of the file alike.
        if (count < 0) error = errno;
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(descriptor);
    // A failed read is reported before the text is looked at, so a partly read profile is never
    // parsed.
    if (error != 0) return cannot(std::strerror(error));
    if (text.size() > kHorizonFileLimit) return cannot("larger than 1 MiB");
    auto profile = ReadHorizonProfile(text);
    // The file was read but its content refused, hence "invalid" where the failures above say
    // "cannot read".
    if (auto* why = std::get_if<HorizonError>(&profile)) {
        return SiteOptionError{"invalid horizon file " + QuotedArgument(path) +
                               " for '--horizon': " + why->why};
    }
    return std::get<HorizonProfile>(std::move(profile));
}

}  // namespace vorn
