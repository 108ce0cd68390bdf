// The signal's figures in the table's formats: the columns and fields only
// when asked for, a CSV line per satellite and day of outage, and the lines
// for a satellite the sun never passes or never stands behind.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table/table_formats.hpp"

namespace vorn {
namespace {

// Two slots: the first with two days of outage and the sun at its azimuth,
// the second with neither.
std::vector<TableRow> Rows(const Site& site, const SignalRequest& signal) {
    const std::vector<CatalogueEntry> slots = {{69.0f, "SPACENET 2"}, {128.0f, "ASC 1"}};
    std::vector<TableRow> rows = ComputeTable(site, slots, signal);
    rows[0].signal.sunOutages = {{1803832786.5, 1803832972.2, 1803833158.0, 1.5875},
                                 {1803919050.1, 1803919360.7, 1803919671.2, 1.208}};
    rows[0].signal.sunCompass = SunCompassTime{1800030343.8, 26.681};
    return rows;
}

SignalRequest Everything() {
    SignalRequest signal;
    signal.offset = 17.0;
    signal.motor = true;
    signal.sunOutages = signal.sunCompass = true;
    signal.horizon.obstacles.push_back({150.0, 200.0, 42.0});
    signal.day = {2027, 1, 15};
    return signal;
}

const Site kPittsburgh{"Pittsburgh", 40.5f, 79.9167f, 0.0f};

TEST(SignalFiguresTest, CsvRepeatsASatellitesLineForEachDayOfOutage) {
    const SignalRequest signal = Everything();
    const std::string csv = CsvTable(kPittsburgh, Rows(kPittsburgh, signal), signal);
    const std::string common =
        "name,longitude,elevation,true_azimuth,magnetic_azimuth,skew,site,site_latitude,"
        "site_longitude,declination";
    ASSERT_EQ(csv.substr(0, csv.find('\n')),
              common +
                  ",beamwidth,inclinometer,motor_angle,diseqc,clearance,sun_compass_time,"
                  "sun_compass_elevation,outage_start,outage_peak,outage_end,outage_angle");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(csv.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(
        lines[1].ends_with(",2.99,24.83,12.32,E0 31 6E E0 C5,-0.17,2027-01-15T16:25:44Z,"
                           "26.68,2027-02-28T16:39:47Z,2027-02-28T16:42:52Z,"
                           "2027-02-28T16:45:58Z,1.59"))
        << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",1.21")) << lines[2];
    EXPECT_EQ(lines[1].substr(0, lines[1].find(",2027-02-28")),
              lines[2].substr(0, lines[2].find(",2027-03-01")));
    // The sun never at its azimuth, no outage: those fields empty, once.
    EXPECT_TRUE(lines[3].starts_with("ASC 1,")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(",,,,,,")) << lines[3];

    // Nothing asked: the plain table's columns alone.
    const std::string plain = CsvTable(kPittsburgh, Rows(kPittsburgh, {}));
    EXPECT_EQ(plain.substr(0, plain.find('\n')), common);
}

TEST(SignalFiguresTest, JsonAndTextGiveNothingAsNullAndInWords) {
    const SignalRequest signal = Everything();
    const std::vector<TableRow> rows = Rows(kPittsburgh, signal);
    const auto json =
        nlohmann::json::parse(JsonTable(kPittsburgh, rows, std::nullopt, Utf8Charset(), signal));
    EXPECT_EQ(json["site"]["beamwidth"], 2.99);
    const auto& first = json["satellites"][0];
    EXPECT_EQ(first["sun_outages"].size(), 2u);
    EXPECT_EQ(first["sun_outages"][1]["peak"], "2027-03-01T16:42:41Z");
    EXPECT_EQ(first["sun_outages"][1]["angle"], 1.21);
    EXPECT_EQ(first["sun_compass"]["time"], "2027-01-15T16:25:44Z");
    EXPECT_EQ(first["sun_compass"]["sun_elevation"], 26.68);
    EXPECT_EQ(first["clearance"], -0.17);
    const auto& second = json["satellites"][1];
    EXPECT_TRUE(second["sun_outages"].empty());
    EXPECT_TRUE(second["sun_compass"].is_null());

    const std::string text = TextTable(kPittsburgh, rows, Utf8Charset(), signal);
    EXPECT_NE(text.find("\nSPACENET 2            24.83         12.32 E   E0 31 6E E0 C5    -0.17 "
                        "blocked\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n                    2027-03-01  16:37:30  16:42:41  16:47:51   1.21\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nASC 1               none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nASC 1               never\n"), std::string::npos) << text;
    // The plain table stands first, as it stands alone.
    EXPECT_TRUE(text.starts_with(TextTable(kPittsburgh, rows)));
}

}  // namespace
}  // namespace vorn
