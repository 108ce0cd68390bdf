// Runs of the built program with --variation wmm: every azimuth shifted by
// -D of the model, the date in JSON, the warnings near the poles, the span.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/magnetic_model.hpp"
#include "table/model_variation.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::RunVorn;

// The CSV's column of true (3) or magnetic (4) azimuths.
std::vector<double> Azimuths(const std::string& csv, std::size_t column = 4) {
    // Splits each row at every comma with no regard for quotes, so the column count holds only
    // while no earlier field contains a comma. A row that is too short makes at() throw, and a
    // field that does not begin with a number makes stod throw, so a misshapen table fails the
    // test.
    std::vector<double> azimuths;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        azimuths.push_back(std::stod(fields.at(column)));
    }
    return azimuths;
}

// For random sites over the globe and dates in the span, each magnetic
// azimuth with the model's variation is the one with variation 0 plus -D,
// within the two decimals shown, and the true azimuths stay; JSON names the
// model and the date and holds D.
TEST(ModelVariationTest, RunsShiftEveryAzimuthByMinusTheDeclination) {
    // The fixed seed repeats the same sites on each run with a given standard library. The draws
    // are taken in the order written, so adding or moving one changes the sites after it.
    std::mt19937 random(2025);
    std::uniform_int_distribution<int> latitudes(-80, 80), longitudes(-179, 180), minutes(1, 59),
        days(0, 5 * 365);
    for (int i = 0; i < 12; ++i) {
        const int latitudeDegree = latitudes(random), latitudeMinute = minutes(random);
        const int longitudeDegree = longitudes(random), longitudeMinute = minutes(random);
        const int day = days(random);
        // day runs from 0 to 1825, so the year is 2025 to 2029 and the month 1 to 12; the last %
        // 28 keeps the day within 1 to 28, which every month has. Day 400 leaves 34 after the
        // year, giving month 1 + 34 / 31 = 2 and day 1 + 3 = 4: 2026-02-04.
        const CalendarDate date{2025 + day / 366, 1 + (day % 366) / 31, 1 + (day % 366) % 31 % 28};
        // South and east by their letters.
        const std::string latitude = std::to_string(std::abs(latitudeDegree)) + "," +
                                     std::to_string(latitudeMinute) +
                                     (latitudeDegree < 0 ? "S" : "N");
        const std::string longitude = std::to_string(std::abs(longitudeDegree)) + "," +
                                      std::to_string(longitudeMinute) +
                                      (longitudeDegree < 0 ? "E" : "W");
        SCOPED_TRACE(latitude + " " + longitude + " " + IsoDate(date));
        // The list ends in a bare --format, so whatever is appended must begin with the format's
        // name.
        const std::vector<std::string> site = {"--site",      "x",       "--latitude", latitude,
                                               "--longitude", longitude, "--format"};
        auto plain = site;
        // No --date here: the program takes that option with the variation wmm only.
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

        // The site as the program stores it: degrees plus minutes as floats,
        // a letter for the other hemisphere negating both.
        const auto angle = [](int degrees, int minuteCount) {
            // The minutes are narrowed to float before the sum and the sum is narrowed again; the
            // sign comes last, over both parts. So 40 and 30 give 40.5, and -40 and 30 give -40.5,
            // not -39.5.
            const float magnitude = static_cast<float>(
                std::abs(degrees) + static_cast<double>(static_cast<float>(minuteCount / 60.0)));
            return degrees < 0 ? -magnitude : magnitude;
        };
        const float lat = angle(latitudeDegree, latitudeMinute);
        const float lon = angle(longitudeDegree, longitudeMinute);
        // The site counts west as positive, as the letters above show, while the model takes east
        // as positive, hence the minus: 79.5 west goes in as -79.5. The height is 0.
        const double declination =
            ComputeMagneticField(lat, -lon, 0.0, DecimalYear(date)).declination;
        const std::vector<double> before = Azimuths(zero.out);
        const std::vector<double> after = Azimuths(shifted.out);
        // These two must stop the test on failure, since the loop indexes both lists by the same
        // row.
        ASSERT_EQ(before.size(), 21u);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t row = 0; row < before.size(); ++row) {
            // Folds the difference into -180 to 180, for azimuths that pass north: 359.90 becoming
            // 9.10 differs by -350.80, which folds to 9.20.
            const double shift = std::remainder(after[row] - before[row], 360.0);
            EXPECT_NEAR(shift, -declination, 0.03) << "row " << row;
        }
        // Exact equality is meant: the variation may not touch the true column even in its last
        // decimal.
        EXPECT_EQ(Azimuths(shifted.out, 3), Azimuths(zero.out, 3));
        const auto parsed = nlohmann::json::parse(object.out);
        EXPECT_NEAR(parsed["site"]["declination"].get<double>(), declination, 0.005);
        EXPECT_EQ(parsed["site"]["magnetic_model"], "WMM2025");
        EXPECT_EQ(parsed["site"]["magnetic_model_date"], IsoDate(date));
    }
}

TEST(ModelVariationTest, RunsWarnNearThePolesAndGiveTheFiguresAllTheSame) {
    const auto run = [](const std::string& latitude, const std::string& longitude,
                        const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--site",      "x",       "--latitude",  latitude,
                                         "--longitude", longitude, "--variation", "wmm",
                                         "--format",    "csv"};
        args.insert(args.end(), more.begin(), more.end());
        return RunVorn("", {}, args);
    };
    const auto blackout = run("89,0", "121,0", {"--date", "2025-01-01"});
    EXPECT_EQ(blackout.exitStatus, 0);
    // Only the fixed start of the message is compared, because the field strength follows it.
    EXPECT_NE(blackout.err.find("vorn: warning: the horizontal magnetic field at the site is"),
              std::string::npos)
        << blackout.err;
    EXPECT_EQ(Azimuths(blackout.out).size(), 21u);
    const auto caution = run("85,0", "50,0", {"--date", "2026-01-01"});
    EXPECT_EQ(caution.exitStatus, 0);
    // rfind from position 0 matches only at the very start, so nothing may come before the
    // caution.
    EXPECT_EQ(caution.err.rfind("vorn: caution: ", 0), 0u) << caution.err;
    EXPECT_EQ(Azimuths(caution.out).size(), 21u);
    // The run helper has already given --format csv, so this passes the option twice and relies on
    // the later one winning; otherwise the JSON parse below would fail. With no --date, the
    // current day must lie within the model's span.
    const auto ordinary = run("40,30", "79,55", {"--format", "json"});  // today, in UTC
    EXPECT_EQ(ordinary.exitStatus, 0);
    EXPECT_EQ(ordinary.err, "");
    // The clock is read again after the run, so both readings must fall on the same UTC day.
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    const CalendarDate expected{static_cast<int>(today.year()),
                                static_cast<int>(static_cast<unsigned>(today.month())),
                                static_cast<int>(static_cast<unsigned>(today.day()))};
    EXPECT_EQ(nlohmann::json::parse(ordinary.out)["site"]["magnetic_model_date"],
              IsoDate(expected));
    const auto outside = run("40,30", "79,55", {"--date", "2030-01-01"});
    EXPECT_EQ(outside.exitStatus, 2);
    EXPECT_EQ(outside.out, "");
    EXPECT_EQ(outside.err,
              "vorn: invalid argument '2030-01-01' for '--date': WMM2025 is valid from "
              "2025-01-01 to 2029-12-31\nTry 'vorn --help' for more information.\n");
}

}  // namespace
}  // namespace vorn
