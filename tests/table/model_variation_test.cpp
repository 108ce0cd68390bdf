// The variation from the magnetic model: how the options are read.

#include "table/model_variation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Options as typed, still unread text, for a site named "x". Without a date the field stays empty,
// as when --date is not given.
TableOptions Options(std::string latitude, std::string longitude, std::string variation,
                     std::optional<std::string> date = std::nullopt) {
    TableOptions options;
    options.site = "x";
    options.latitude = std::move(latitude);
    options.longitude = std::move(longitude);
    options.variation = std::move(variation);
    options.date = std::move(date);
    return options;
}

// Passed in place of the real day, so the results do not depend on when the tests run. It lies
// inside the model's span and differs from the dates the tests give.
constexpr CalendarDate kToday{2026, 12, 25};

TEST(ModelVariationTest, TheVariationIsMinusTheDeclinationAtTheSiteOnTheGround) {
    const auto read = ReadTableSite(Options("40,30", "79,55", "wmm", "2027-07-02"), true, kToday);
    // The text after << is evaluated only when the check fails, so std::get is not asked for an
    // error that is not there.
    ASSERT_TRUE(std::holds_alternative<TableSite>(read)) << std::get<SiteOptionError>(read).text;
    const TableSite& table = std::get<TableSite>(read);
    ASSERT_TRUE(table.model);
    EXPECT_EQ(table.model->date, (CalendarDate{2027, 7, 2}));
    // The site counts longitude positive to the west and the model positive to the east, hence the
    // minus sign: 79,55 goes in as about -79.92.
    const MagneticField field = ComputeMagneticField(table.site.latitude, -table.site.longitude,
                                                     0.0, DecimalYear({2027, 7, 2}));
    // Declination is positive to the east and variation to the west, so some -9.2 becomes 9.2. The
    // site stores a float, and the same cast makes an exact comparison possible.
    EXPECT_EQ(table.site.magneticVariation, static_cast<float>(-field.declination));
    // Pittsburgh's declination is some 9 degrees west these years.
    EXPECT_NEAR(table.site.magneticVariation, 9.2, 0.5);

    // A variation given in degrees is kept as it is, and no model is attached.
    const auto typed = ReadTableSite(Options("40,30", "79,55", "6.5"), true, kToday);
    EXPECT_FALSE(std::get<TableSite>(typed).model);
    EXPECT_EQ(std::get<TableSite>(typed).site.magneticVariation, 6.5f);

    const auto today = ReadTableSite(Options("40,30", "79,55", "WMM"), true, kToday);
    EXPECT_EQ(std::get<TableSite>(today).model->date, kToday) << "no --date: today";
}

TEST(ModelVariationTest, RefusalsNameTheValueAndTheSpan) {
    const std::string span = "WMM2025 is valid from 2025-01-01 to 2029-12-31";
    // Each row has its own "today" because one refusal depends on it: with no --date, the current
    // day is what falls outside the span, and the message names it instead of an argument. The
    // first two dates are the days just outside the span. 2026-02-29 has the right form but does
    // not exist, while 2026-2-1 already fails on its form. A date beside a variation in degrees is
    // refused, not ignored.
    const struct {
        TableOptions options;
        CalendarDate today;
        std::string error;
    } cases[] = {
        {Options("40,30", "79,55", "wmm", "2024-12-31"), kToday,
         "invalid argument '2024-12-31' for '--date': " + span},
        {Options("40,30", "79,55", "wmm", "2030-01-01"), kToday,
         "invalid argument '2030-01-01' for '--date': " + span},
        {Options("40,30", "79,55", "wmm", "2026-02-29"), kToday,
         "invalid argument '2026-02-29' for '--date': no such day"},
        {Options("40,30", "79,55", "wmm", "2026-2-1"), kToday,
         "invalid argument '2026-2-1' for '--date': a date YYYY-MM-DD wanted"},
        {Options("40,30", "79,55", "wmm", "2026-02-01T00"), kToday,
         "invalid argument '2026-02-01T00' for '--date': a date YYYY-MM-DD wanted"},
        {Options("40,30", "79,55", "wmm"), CalendarDate{2030, 1, 2},
         "today, 2030-01-02, is outside the magnetic model: " + span +
             " (give --date, or the variation in degrees)"},
        {Options("40,30", "79,55", "6.5", "2026-01-01"), kToday,
         "option '--date' is for '--variation wmm', '--sun-outages' and '--sun-compass' only"},
        {Options("95,0", "79,55", "wmm"), kToday,
         "invalid argument '95,0' for '--latitude': beyond 90 degrees"},
        {Options("4E1,0", "79,55", "wmm"), kToday,
         "invalid argument '4E1,0' for '--latitude': plain decimal degrees wanted, D or D,M, "
         "signed or followed by N or S"},
        {Options("40,30", "79,55", "wm"), kToday,
         "invalid argument 'wm' for '--variation': plain decimal degrees wanted, signed or "
         "followed by W or E"},
    };
    for (const auto& c : cases) {
        const auto read = ReadTableSite(c.options, true, c.today);
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.error;
        EXPECT_EQ(std::get<SiteOptionError>(read).text, c.error);
    }
    // The edges of the span are in it, the poles too.
    for (const char* date : {"2025-01-01", "2029-12-31", "2028-02-29"}) {
        // 2028 is a leap year, so its 29 February is accepted where that of 2026 is refused above.
        EXPECT_TRUE(std::holds_alternative<TableSite>(
            ReadTableSite(Options("-90,0", "79,55", "wmm", date), true, kToday)))
            << date;
    }
}

TEST(ModelVariationTest, CompassWarningsByTheHorizontalField) {
    // Only the horizontal field is set, since the warning is chosen by that strength alone in
    // these cases.
    ModelVariation model{kToday, {}};
    model.field.horizontal = 1504.3;
    EXPECT_EQ(CompassWarning(model),
              "vorn: warning: the horizontal magnetic field at the site is 1504 nT, under 2000 "
              "nT: WMM2025's blackout zone near a magnetic pole, where a compass cannot be "
              "trusted; the azimuths are given all the same\n");
    // The limit is tested on the unrounded value: 5999.6 is printed as 6000 and still brings the
    // caution.
    model.field.horizontal = 5999.6;
    EXPECT_EQ(CompassWarning(model),
              "vorn: caution: the horizontal magnetic field at the site is 6000 nT, under 6000 "
              "nT: near a magnetic pole a compass may be unreliable\n");
    // Exactly 6000 is no longer under the limit, and the result is an empty text.
    model.field.horizontal = 6000.0;
    EXPECT_EQ(CompassWarning(model), "");
    // Month and day are padded to two digits, so 3 and 5 become 03 and 05.
    EXPECT_EQ(IsoDate({2026, 3, 5}), "2026-03-05");
}

}  // namespace
}  // namespace vorn
