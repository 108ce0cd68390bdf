#pragma once
// The site's magnetic variation from the magnetic model (--variation wmm) for
// the date of --date or today's: the declination at the site on the ground,
// west positive as a typed variation is.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/magnetic_model.hpp"
#include "engine/site.hpp"
#include "table/site_options.hpp"
#include "table/command_line.hpp"

namespace vorn {

// What the model gave for the site, kept for the JSON table and the warnings.
struct ModelVariation {
    CalendarDate date;
    MagneticField field;  // at the site's latitude and longitude, height 0
};

// The site of the options with its variation, and the model's answer when the
// variation came from it.
struct TableSite {
    Site site;
    std::optional<ModelVariation> model;
};

// Whether the variation option asks for the model ("wmm", in any case).
bool AsksForMagneticModel(const TableOptions& options);

// Reads the site as ReadSiteOptions does (`utf8` as there); with --variation
// wmm the variation is -D of the model at the site for --date, or for `today`
// when no date is given. Refuses a date that is not YYYY-MM-DD, not a day of
// the calendar or outside the model's span, and --date without --variation
// wmm or a sun feature (--sun-outages, --sun-compass).
std::variant<TableSite, SiteOptionError> ReadTableSite(const TableOptions& options, bool utf8,
                                                       CalendarDate today);

// "YYYY-MM-DD" as its three numbers, whether or not the day exists; nothing
// for any other text.
std::optional<CalendarDate> ReadIsoDate(std::string_view text);

// Today's date in UTC, from the system clock.
CalendarDate TodayUtc();

// "2026-03-05".
std::string IsoDate(CalendarDate date);

// The line for standard error when a compass is unreliable at the site (the
// blackout or caution zone of the model), ended; empty elsewhere.
std::string CompassWarning(const ModelVariation& model);

}  // namespace vorn
