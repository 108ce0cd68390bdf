/*
 * Checks the sun searches against CSV tables from an independent ephemeris, and against
 * themselves: a window that cuts an outage, and the interpolated sun beside the exact one. ReadCsv
 * feeds the two table tests, which turn the rows into a site, a satellite position and a window of
 * time, then compare what is found within set tolerances. Times are seconds since 1970, angles are
 * degrees.
 */
#include "sun/sun_outages.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

// Splits at each comma, with no quoting, and returns the rows below the header in file order. A
// file that does not open gives no rows rather than an error; the counts in the callers catch
// that.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    std::ifstream file(std::string(VORN_TEST_DATA) + "/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        // getline gives no field after a last comma, so "a,b," would split into two. The empty
        // third is added here, and a row that ends in empty values keeps its full width.
        if (line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// 2027-01-01 00:00 UTC and a day, in seconds since 1970.
constexpr UtcSeconds kYear2027 = 1'798'761'600.0;
constexpr UtcSeconds kDay = 86'400.0;
// Half the beam of a 0.6 m dish at 11.7 GHz: 35 wavelengths over the diameter.
constexpr double kHalfBeam = 35.0 * 299'792'458.0 / 11.7e9 / 0.6;

TEST(SunOutagesTest, AYearOfOutagesAgreesWithAnIndependentEphemeris) {
    // tests/data/sun_outages.csv: astropy's sun and its own observed-place
    // chain (make_sun_outages.py), for a 0.6 m dish at 11.7 GHz.
    using Key = std::tuple<double, double, double>;
    // Rows of one site and slot keep the file's order, because they are compared index by index
    // with the outages found.
    std::map<Key, std::vector<SunOutage>> expected;
    for (const auto& row : ReadCsv("sun_outages.csv")) {
        ASSERT_EQ(row.size(), 8u);
        expected[{std::stod(row[1]), std::stod(row[2]), std::stod(row[3])}].push_back(
            {std::stod(row[4]), std::stod(row[5]), std::stod(row[6]), std::stod(row[7])});
    }
    // 32 groups. With an empty table the loop below would compare nothing and the test would pass.
    ASSERT_EQ(expected.size(), 21u + 3u + 2u + 2u + 2u + 2u);
    // The wavelength is about 0.0256 m, so this is 35 * 0.0256 / 0.6, about 1.49 degrees.
    const double halfBeam = kHalfBeam;
    SunPath sun;
    for (const auto& [key, outages] : expected) {
        const auto [latitude, longitude, slot] = key;
        SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " to " << slot);
        const GeodeticSite site{latitude, longitude, 0.0};
        const auto found = SunOutages(sun, site, GeostationaryPosition(slot), halfBeam, kYear2027,
                                      kYear2027 + 365 * kDay);
        ASSERT_EQ(found.size(), outages.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].start, outages[i].start, 30.0) << i;
            EXPECT_NEAR(found[i].peak, outages[i].peak, 30.0) << i;
            EXPECT_NEAR(found[i].end, outages[i].end, 30.0) << i;
            EXPECT_NEAR(found[i].angle, outages[i].angle, 0.01) << i;
            EXPECT_LT(found[i].start, found[i].peak);
            EXPECT_LT(found[i].peak, found[i].end);
        }
    }
}

TEST(SunOutagesTest, AnOutageUnderWayAtTheEndsIsCutThere) {
    const GeodeticSite pittsburgh{40.5, -79.9167, 0.0};
    const double halfBeam = kHalfBeam;
    SunPath sun;
    // Days 59 to 90 after 1 January are the whole of March 2027.
    const auto whole = SunOutages(sun, pittsburgh, GeostationaryPosition(-101.0), halfBeam,
                                  kYear2027 + 59 * kDay, kYear2027 + 90 * kDay);
    ASSERT_FALSE(whole.empty());
    const SunOutage& one = whole.front();
    const double middle = (one.start + one.end) / 2.0;
    // The window opens halfway through the outage, so the start must equal the window's own start
    // exactly, while the end may differ slightly from the one found in the wider window.
    const auto cut = SunOutages(sun, pittsburgh, GeostationaryPosition(-101.0), halfBeam, middle,
                                middle + 600.0);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.front().start, middle);
    EXPECT_NEAR(cut.front().end, one.end, 0.2);
    // The mirror case: ten minutes of lead hold the true start, and the end is the window's.
    const auto before = SunOutages(sun, pittsburgh, GeostationaryPosition(-101.0), halfBeam,
                                   one.start - 600.0, middle);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NEAR(before.front().start, one.start, 0.2);
    EXPECT_EQ(before.front().end, middle);
}

TEST(SunOutagesTest, InterpolatedSunStaysWithinAFewSecondsOfArcOfTheExactOne) {
    SunPath sun;
    // The odd step, some 7.3 days and 20 minutes, moves the time of day from sample to sample; the
    // year gets 50 samples. The limit is 2 seconds of arc, in degrees.
    for (double t = kYear2027; t < kYear2027 + 365 * kDay; t += 7.3 * kDay + 1234.5) {
        EXPECT_LT(AngleBetween(sun.PositionAt(t), SunPositionExact(t)), 2.0 / 3600.0) << t;
    }
}

TEST(SunCompassTest, TheSunAtTheSatellitesAzimuthAgreesWithAnIndependentEphemeris) {
    // tests/data/sun_compass.csv: the same independent chain
    // (make_sun_compass.py); empty fields where the sun never stands there.
    SunPath sun;
    int cases = 0, never = 0;
    for (const auto& row : ReadCsv("sun_compass.csv")) {
        ASSERT_EQ(row.size(), 7u);
        SCOPED_TRACE(row[0] + " " + row[3] + " " + row[4]);
        const GeodeticSite site{std::stod(row[1]), std::stod(row[2]), 0.0};
        const EarthVector place = SitePosition(site);
        const EarthVector satellite = GeostationaryPosition(std::stod(row[3]));
        // The line of sight is the satellite's position minus the site's; only its azimuth is
        // used, as the one the sun has to reach.
        const SkyBearing towards =
            BearingAt(site, {satellite.x - place.x, satellite.y - place.y, satellite.z - place.z});
        const std::chrono::sys_days day{std::chrono::year{std::stoi(row[4].substr(0, 4))} /
                                        std::stoi(row[4].substr(5, 2)) /
                                        std::stoi(row[4].substr(8, 2))};
        // Days since 1970 times 86,400 give the date's midnight in UTC, from which LocalMidnight
        // gets the start of the one-day window.
        const UtcSeconds from =
            LocalMidnight(site, kDay * static_cast<double>(day.time_since_epoch().count()));
        const auto found = SunAtTrueAzimuth(sun, site, towards.azimuth, from, from + kDay);
        ++cases;
        // An empty time means that no crossing may be found that day, so there is nothing more to
        // compare.
        if (row[5].empty()) {
            ++never;
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_NEAR(found->time, std::stod(row[5]), 30.0);
        EXPECT_NEAR(found->sunElevation, std::stod(row[6]), 0.05);
    }
    EXPECT_EQ(cases, 5 * 4 * 2 + 4);
    EXPECT_GT(never, 0);  // the table holds days when the sun never gets there
}

}  // namespace
}  // namespace vorn
