// The signal's options read: the values at their bounds, the defaults, and
// when the beamwidth is shown and taken off the clearance. The refusals are
// checked end to end, with their status, by signal_table_test.py.

#include "table/signal_options.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Differs from the dates given in the cases and from the date of --time, so a day that was read
// can't be mistaken for this default.
constexpr CalendarDate kToday{2026, 12, 25};

// Beamwidth in degrees is 70 times the wavelength over the diameter, with the diameter in metres
// and the frequency in GHz. For 0.6 m at 11.7 GHz the wavelength is about 0.0256 m, which gives
// 2.99 degrees.
double Beam(double diameter, double frequency) {
    return 70.0 * 299'792'458.0 / (frequency * 1e9) / diameter;
}

TEST(SignalOptionsTest, ValuesAtTheirBoundsAndTheBeamwidthWhenItIsShown) {
    struct Case {
        const char* what;
        // An empty optional stands for an option that wasn't given, which is not the same as a
        // given value of 0.
        std::optional<std::string> dish, frequency, offset, date;
        bool sunOutages, sunCompass;
        std::optional<double> beamwidth;  // shown for the site
        double margin;                    // taken off the clearance
        CalendarDate day;                 // the sun's, when asked
    };
    const std::vector<Case> cases = {
        {"nothing asked", {}, {}, {}, {}, false, false, {}, 0.0, {}},
        {"the largest dish",
         "100",
         {},
         {},
         {},
         false,
         false,
         Beam(100, 11.7),
         Beam(100, 11.7) / 2,
         {}},
        {"a small dish, the lowest frequency",
         "0.45",
         "1",
         "0",
         {},
         false,
         false,
         Beam(0.45, 1),
         Beam(0.45, 1) / 2,
         {}},
        {"the highest frequency, the largest offset",
         "1.2",
         "100",
         "45",
         {},
         false,
         false,
         Beam(1.2, 100),
         Beam(1.2, 100) / 2,
         {}},
        {"the sun without a dish: the default dish, nothing off the clearance",
         {},
         {},
         {},
         {},
         true,
         false,
         Beam(0.6, 11.7),
         0.0,
         kToday},
        {"the default dish at the given frequency",
         {},
         "12.5",
         {},
         "2027-03-20",
         false,
         true,
         Beam(0.6, 12.5),
         0.0,
         {2027, 3, 20}},
        {"the first and the last year of the sun",
         {},
         {},
         {},
         "1900-01-01",
         true,
         false,
         Beam(0.6, 11.7),
         0.0,
         {1900, 1, 1}},
        {"", {}, {}, {}, "2099-12-31", false, true, Beam(0.6, 11.7), 0.0, {2099, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableOptions options;
        options.dish = c.dish;
        options.frequency = c.frequency;
        options.dishOffset = c.offset;
        options.date = c.date;
        options.sunOutages = c.sunOutages;
        options.sunCompass = c.sunCompass;
        const auto read = ReadSignalOptions(options, kToday);
        ASSERT_TRUE(std::holds_alternative<SignalRequest>(read))
            << std::get<SiteOptionError>(read).text;
        const SignalRequest& request = std::get<SignalRequest>(read);
        // Has to be an ASSERT: the comparison below dereferences the request's optional, which
        // must not be empty there.
        ASSERT_EQ(request.Beamwidth().has_value(), c.beamwidth.has_value());
        if (c.beamwidth) {
            // The tolerance allows for a formula that multiplies and divides in another order and
            // so rounds differently in the last bits.
            EXPECT_NEAR(*request.Beamwidth(), *c.beamwidth, 1e-12);
        }
        EXPECT_NEAR(request.ClearanceMargin(), c.margin, 1e-12);
        // An offset of 0 still counts as given, as in the small dish case.
        EXPECT_EQ(request.offset.has_value(), c.offset.has_value());
        // The day has a meaning only when one of the sun's figures is asked for, so it isn't
        // compared otherwise.
        if (c.sunOutages || c.sunCompass) {
            EXPECT_EQ(request.day, c.day);
        }
    }
    // Without --date, the sun's day is that of --time.
    TableOptions timed;
    timed.sunCompass = true;
    // The day must come out as 1 March 2027 and not as kToday, which is passed as well.
    timed.time = "2027-03-01T12:00Z";
    const auto read = ReadSignalOptions(timed, kToday);
    ASSERT_TRUE(std::holds_alternative<SignalRequest>(read));
    EXPECT_EQ(std::get<SignalRequest>(read).day, (CalendarDate{2027, 3, 1}));
}

}  // namespace
}  // namespace vorn
