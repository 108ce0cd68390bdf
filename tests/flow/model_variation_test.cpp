// The variation from the magnetic model: how the options are read, and runs
// of the built program with --variation wmm.

#include "flow/model_variation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::RunVorn;

// Holds the options as typed text, leaving all parsing to ReadTableSite. A date left at nullopt
// stands for a command line without --date, which is not the same as an empty one.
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

// A fixed day handed in as today keeps these results independent of the clock. It lies within the
// model's span and differs from the dates typed below, so a mix-up of the two would show.
constexpr CalendarDate kToday{2026, 12, 25};

TEST(ModelVariationTest, TheVariationIsMinusTheDeclinationAtTheSiteOnTheGround) {
    // The typed date differs from kToday, so the check on the model's date proves that --date wins
    // over today.
    const auto read = ReadTableSite(Options("40,30", "79,55", "wmm", "2027-07-02"), kToday);
    // The message after << is evaluated only when the assertion fails, which is when the variant
    // may hold the error; std::get would throw otherwise.
    ASSERT_TRUE(std::holds_alternative<TableSite>(read)) << std::get<SiteOptionError>(read).text;
    const TableSite& table = std::get<TableSite>(read);
    ASSERT_TRUE(table.model);
    EXPECT_EQ(table.model->date, (CalendarDate{2027, 7, 2}));
    // Longitude is stored with west positive and the model takes east positive, so 79,55 goes in
    // as about -79.92. The height 0.0 is the ground of the test's name.
    const MagneticField field = ComputeMagneticField(table.site.latitude, -table.site.longitude,
                                                     0.0, DecimalYear({2027, 7, 2}));
    // Compared exactly: the stored variation is the negated declination narrowed once to float,
    // worked out from the same stored site. Passing unrounded coordinates to the model here could
    // change the last bits.
    EXPECT_EQ(table.site.magneticVariation, static_cast<float>(-field.declination));
    // Pittsburgh's declination is some 9 degrees west these years.
    EXPECT_NEAR(table.site.magneticVariation, 9.2, 0.5);

    // A plain number leaves the model empty, which tells a typed variation from a computed one.
    // 6.5 has an exact float form, so equality holds.
    const auto typed = ReadTableSite(Options("40,30", "79,55", "6.5"), kToday);
    EXPECT_FALSE(std::get<TableSite>(typed).model);
    EXPECT_EQ(std::get<TableSite>(typed).site.magneticVariation, 6.5f);

    // The keyword is taken in capitals too.
    const auto today = ReadTableSite(Options("40,30", "79,55", "WMM"), kToday);
    EXPECT_EQ(std::get<TableSite>(today).model->date, kToday) << "no --date: today";
}

TEST(ModelVariationTest, RefusalsNameTheValueAndTheSpan) {
    const std::string span = "WMM2025 is valid from 2025-01-01 to 2029-12-31";
    // Each case pairs options and a today with the complete error text, so a change of wording
    // must be made here as well. The dates separate three refusals: 2026-2-1 has the wrong shape,
    // 2026-02-29 has the right shape but is no day, and 2030-01-01 is a real day past the span. A
    // word other than the model's name, such as wm, is refused as a number.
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
         "option '--date' is for '--variation wmm' only"},
        {Options("95,0", "79,55", "wmm"), kToday,
         "invalid argument '95,0' for '--latitude': the magnetic model needs a latitude from -90 "
         "to 90"},
        {Options("40", "79,55", "wmm"), kToday,
         "invalid argument '40' for '--latitude': degrees and minutes wanted (D,M)"},
        {Options("40,30", "79,55", "wm"), kToday,
         "invalid argument 'wm' for '--variation': one number wanted"},
    };
    for (const auto& c : cases) {
        const auto read = ReadTableSite(c.options, c.today);
        // Stops at the first case that is accepted and names it by the error it should have given;
        // going on would make the std::get below throw.
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.error;
        EXPECT_EQ(std::get<SiteOptionError>(read).text, c.error);
    }
    // The edges of the span are in it, the poles too.
    for (const char* date : {"2025-01-01", "2029-12-31", "2028-02-29"}) {
        // 2028 is a leap year, so its 29 February passes where that of 2026 is refused above.
        // Latitude -90,0 shows that the limit itself is allowed.
        EXPECT_TRUE(std::holds_alternative<TableSite>(
            ReadTableSite(Options("-90,0", "79,55", "wmm", date), kToday)))
            << date;
    }
}

// The field starts zeroed and only its horizontal part is set, so the text depends on that figure
// and the limits 2000 and 6000. The limits are compared before rounding: 5999.6 is printed as 6000
// yet still draws the caution, while exactly 6000.0 draws nothing.
TEST(ModelVariationTest, CompassWarningsByTheHorizontalField) {
    ModelVariation model{kToday, {}};
    model.field.horizontal = 1504.3;
    EXPECT_EQ(CompassWarning(model),
              "vorn: warning: the horizontal magnetic field at the site is 1504 nT, under 2000 "
              "nT: WMM2025's blackout zone near a magnetic pole, where a compass cannot be "
              "trusted; the azimuths are given all the same\n");
    model.field.horizontal = 5999.6;
    EXPECT_EQ(CompassWarning(model),
              "vorn: caution: the horizontal magnetic field at the site is 6000 nT, under 6000 "
              "nT: near a magnetic pole a compass may be unreliable\n");
    model.field.horizontal = 6000.0;
    EXPECT_EQ(CompassWarning(model), "");
    // Month and day are padded to two digits, the shape that --date requires.
    EXPECT_EQ(IsoDate({2026, 3, 5}), "2026-03-05");
}

// Reads the fourth field of each row after the header, counting from 0 as 3. Output with no rows
// gives an empty list, which the size checks in the callers catch.
std::vector<double> Azimuths(const std::string& csv) {
    std::vector<double> azimuths;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        azimuths.push_back(std::stod(fields.at(3)));
    }
    return azimuths;
}

// For random sites over the globe and dates in the span, each azimuth with
// the model's variation is the azimuth with variation 0 plus -D, within the
// two decimals shown; JSON names the model and the date and holds -D.
TEST(ModelVariationTest, RunsShiftEveryAzimuthByMinusTheDeclination) {
    // A fixed seed makes a failing site come up again on the next run with the same library, and
    // the trace below names it.
    std::mt19937 random(2025);
    std::uniform_int_distribution<int> latitudes(-80, 80), longitudes(-179, 180), minutes(1, 59),
        days(0, 5 * 365);
    for (int i = 0; i < 12; ++i) {
        const int latitudeDegree = latitudes(random), latitudeMinute = minutes(random);
        const int longitudeDegree = longitudes(random), longitudeMinute = minutes(random);
        const int day = days(random);
        // Turns one number into a valid date without a calendar: the largest, 1825, leaves 361
        // after four times 366, so the year is 2029, the month 1 + 361 / 31 = 12 and the day 1 +
        // 20 = 21. Days 29 to 31 never come up, which spares a check of month lengths.
        const CalendarDate date{2025 + day / 366, 1 + (day % 366) / 31, 1 + (day % 366) % 31 % 28};
        // The hemisphere is given by a minus sign on the degrees, as in -40,30. Degree 0 has no
        // sign, so no site is drawn between the equator and 1 degree south.
        const std::string latitude =
            std::to_string(latitudeDegree) + "," + std::to_string(latitudeMinute);
        const std::string longitude =
            std::to_string(longitudeDegree) + "," + std::to_string(longitudeMinute);
        SCOPED_TRACE(latitude + " " + longitude + " " + IsoDate(date));
        // The three runs share these arguments and differ only in what follows the trailing
        // --format, so a difference in azimuths can come only from the variation.
        const std::vector<std::string> site = {"--site",      "x",       "--latitude", latitude,
                                               "--longitude", longitude, "--format"};
        auto plain = site;
        plain.insert(plain.end(), {"csv", "--variation", "0"});
        auto model = site;
        model.insert(model.end(), {"csv", "--variation", "wmm", "--date", IsoDate(date)});
        auto json = site;
        json.insert(json.end(), {"json", "--variation", "wmm", "--date", IsoDate(date)});
        const auto zero = RunVorn("", {}, plain);
        const auto shifted = RunVorn("", {}, model);
        const auto object = RunVorn("", {}, json);
        ASSERT_EQ(zero.exitStatus, 0) << zero.err;
        ASSERT_EQ(shifted.exitStatus, 0) << shifted.err;
        ASSERT_EQ(object.exitStatus, 0) << object.err;

        // The expected declination comes from reading the same texts in this process, so it rests
        // on the same site and date as the runs. The test therefore checks that the program
        // applies the figure, not that the model is right.
        const auto read = ReadTableSite(Options(latitude, longitude, "wmm", IsoDate(date)), kToday);
        const double declination = std::get<TableSite>(read).model->field.declination;
        const std::vector<double> before = Azimuths(zero.out);
        const std::vector<double> after = Azimuths(shifted.out);
        ASSERT_EQ(before.size(), 21u);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t row = 0; row < before.size(); ++row) {
            // Plain subtraction would be off by a full turn where the shift crosses north: 5.00
            // becoming 355.00 gives 350, which remainder turns into -10.
            const double shift = std::remainder(after[row] - before[row], 360.0);
            // Rounding to two decimals can move each azimuth by 0.005 and so their difference by
            // 0.01; the tolerance leaves some room beyond that.
            EXPECT_NEAR(shift, -declination, 0.03) << "row " << row;
        }
        const auto parsed = nlohmann::json::parse(object.out);
        // JSON gives the variation, so the sign is opposite to the declination's.
        EXPECT_NEAR(parsed["site"]["magnetic_variation"].get<double>(), -declination, 0.005);
        EXPECT_EQ(parsed["site"]["magnetic_model"], "WMM2025");
        EXPECT_EQ(parsed["site"]["magnetic_model_date"], IsoDate(date));
    }
}

TEST(ModelVariationTest, RunsWarnNearThePolesAndGiveTheFiguresAllTheSame) {
    // Extra arguments go last, so that a caller can repeat an option given here and override it.
    const auto run = [](const std::string& latitude, const std::string& longitude,
                        const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--site",      "x",       "--latitude",  latitude,
                                         "--longitude", longitude, "--variation", "wmm",
                                         "--format",    "csv"};
        args.insert(args.end(), more.begin(), more.end());
        return RunVorn("", {}, args);
    };
    // A warning goes to standard error only: the exit status stays 0 and the table keeps its 21
    // rows.
    const auto blackout = run("89,0", "121,0", {"--date", "2025-01-01"});
    EXPECT_EQ(blackout.exitStatus, 0);
    EXPECT_NE(blackout.err.find("vorn: warning: the horizontal magnetic field at the site is"),
              std::string::npos)
        << blackout.err;
    EXPECT_EQ(Azimuths(blackout.out).size(), 21u);
    const auto caution = run("85,0", "50,0", {"--date", "2026-01-01"});
    EXPECT_EQ(caution.exitStatus, 0);
    EXPECT_EQ(caution.err.rfind("vorn: caution: ", 0), 0u) << caution.err;
    EXPECT_EQ(Azimuths(caution.out).size(), 21u);
    // The second --format must override the csv of the helper for the parse below to work. Empty
    // standard error shows that an ordinary site draws neither warning nor caution.
    const auto ordinary = run("40,30", "79,55", {"--format", "json"});  // today, in UTC
    EXPECT_EQ(ordinary.exitStatus, 0);
    EXPECT_EQ(ordinary.err, "");
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    // The chrono month and day convert explicitly to unsigned only, hence the two casts.
    const CalendarDate expected{static_cast<int>(today.year()),
                                static_cast<int>(static_cast<unsigned>(today.month())),
                                static_cast<int>(static_cast<unsigned>(today.day()))};
    EXPECT_EQ(nlohmann::json::parse(ordinary.out)["site"]["magnetic_model_date"],
              IsoDate(expected));
    // The first day past the span is a usage error: status 2, no partial table, and the hint to
    // --help after the message.
    const auto outside = run("40,30", "79,55", {"--date", "2030-01-01"});
    EXPECT_EQ(outside.exitStatus, 2);
    EXPECT_EQ(outside.out, "");
    EXPECT_EQ(outside.err,
              "vorn: invalid argument '2030-01-01' for '--date': WMM2025 is valid from "
              "2025-01-01 to 2029-12-31\nTry 'vorn --help' for more information.\n");
}

}  // namespace
}  // namespace vorn
