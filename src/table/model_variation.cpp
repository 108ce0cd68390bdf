/*
 * Turns the date options and the magnetic model into a site whose variation is ready to use.
 * ReadTableSite reads the site first, since the model needs its latitude and longitude, and only
 * then settles the date and computes the field. The result keeps the whole field beside the site,
 * so that CompassWarning can later judge its horizontal part without computing it again. The date
 * helpers are shared: ReadIsoDate checks form alone, and callers add the calendar and the span.
 */
#include "table/model_variation.hpp"

#include <cmath>
#include <ctime>

#include "text/ascii_case.hpp"

namespace vorn {
namespace {

std::string Span() {
    return std::string(MagneticModelName()) + " is valid from " + IsoDate(MagneticModelFirstDay()) +
           " to " + IsoDate(MagneticModelLastDay());
}

// Both the typed date and today's must lie in the model's span. Today's refusal is a plain
// sentence, because there is no typed value to quote, and it names the two ways out.
std::variant<CalendarDate, SiteOptionError> ModelDate(const TableOptions& options,
                                                      CalendarDate today) {
    if (!options.date) {
        if (InMagneticModelSpan(today)) return today;
        return SiteOptionError{"today, " + IsoDate(today) + ", is outside the magnetic model: " +
                               Span() + " (give --date, or the variation in degrees)"};
    }
    const auto wrong = [&options](std::string_view why) {
        return SiteOptionError{InvalidArgument("--date", *options.date, why)};
    };
    const std::optional<CalendarDate> date = ReadIsoDate(*options.date);
    // The checks run from form to meaning: "2026-02-30" passes here as three numbers and is
    // refused by the next line, so the span is compared with real days only.
    if (!date) return wrong("a date YYYY-MM-DD wanted");
    if (!IsCalendarDate(*date)) return wrong("no such day");
    if (!InMagneticModelSpan(*date)) return wrong(Span());
    return *date;
}

}  // namespace

std::optional<CalendarDate> ReadIsoDate(std::string_view text) {
    // The length is checked before the dashes, which keeps every fixed index below inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Builds the number digit by digit, "2026" as 2, 20, 202, 2026. At most four digits are read,
    // so an int cannot overflow, and a sign or a blank is refused.
    const auto number = [text](std::size_t first, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

bool AsksForMagneticModel(const TableOptions& options) {
    return options.variation && SameLettersIgnoringCase(*options.variation, "wmm");
}

std::variant<TableSite, SiteOptionError> ReadTableSite(const TableOptions& options, bool utf8,
                                                       CalendarDate today) {
    const bool model = AsksForMagneticModel(options);
    // A date that nothing would use is refused rather than passed over. This comes before the site
    // is read, so it is reported ahead of a fault in the site.
    if (options.date && !model && !options.sunOutages && !options.sunCompass) {
        return SiteOptionError{
            "option '--date' is for '--variation wmm', '--sun-outages' and '--sun-compass' only"};
    }
    // The site is read as with a variation in degrees, 0; the model's
    // variation takes its place after.
    TableOptions numbers = options;
    // Only the copy is changed; the later steps go on reading the caller's options.
    if (model) numbers.variation = "0";
    auto read = ReadSiteOptions(numbers, utf8);
    if (auto* error = std::get_if<SiteOptionError>(&read)) return std::move(*error);
    TableSite table{std::get<Site>(std::move(read)), std::nullopt};
    if (!model) return table;

    const auto date = ModelDate(options, today);
    if (const auto* error = std::get_if<SiteOptionError>(&date)) return *error;
    ModelVariation variation{std::get<CalendarDate>(date), {}};
    // West positive, the site's longitude too; on the ground.
    variation.field = ComputeMagneticField(table.site.latitude, -table.site.longitude, 0.0,
                                           DecimalYear(variation.date));
    // The declination is east positive and the site's variation west positive: 10 degrees east is
    // stored as -10. The field kept in the model's answer is not negated.
    table.site.magneticVariation = static_cast<float>(-variation.field.declination);
    table.model = variation;
    return table;
}

CalendarDate TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm counts years from 1900 and months from 0, so 126, 2, 5 is 2026-03-05.
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

std::string IsoDate(CalendarDate date) {
    // Fills a row of zeros from the right: 5 in two places gives "05", and 0 leaves "00". Digits
    // beyond the count are dropped.
    const auto digits = [](int value, int count) {
        std::string text(static_cast<std::size_t>(count), '0');
        for (int i = count - 1; i >= 0 && value > 0; --i, value /= 10) {
            text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        }
        return text;
    };
    return digits(date.year, 4) + "-" + digits(date.month, 2) + "-" + digits(date.day, 2);
}

std::string CompassWarning(const ModelVariation& model) {
    const double horizontal = model.field.horizontal;
    const std::string field = "the horizontal magnetic field at the site is " +
                              std::to_string(std::lround(horizontal)) + " nT";
    // The zone is judged on the unrounded field; the rounding above is for the message only.
    switch (CompassZoneOf(horizontal)) {
        case CompassZone::Blackout:
            return "vorn: warning: " + field +
                   ", under 2000 nT: " + std::string(MagneticModelName()) +
                   "'s blackout zone near a magnetic pole, where a compass cannot be trusted; "
                   "the azimuths are given all the same\n";
        case CompassZone::Caution:
            return "vorn: caution: " + field +
                   ", under 6000 nT: near a magnetic pole a compass may be unreliable\n";
        case CompassZone::Ordinary: break;
    }
    return "";
}

}  // namespace vorn
