/*
 * Checks the table's three outputs, CSV, JSON and text, and the number formats beneath them.
 * ComputeTable turns a site and its slots into rows, and the same rows then go to CsvTable,
 * JsonTable and TextTable, whose output is searched, parsed or compared with a stored screen
 * transcript. Numbers are held to the screen's own rounding but without a negative zero, and
 * longitudes and bearings to fixed ranges. Further tests cover names in several character sets,
 * and the rows that come from the vector form, including those without an azimuth.
 */
#include "table/table_formats.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/look_angles.hpp"

#include "report/fields.hpp"
#include "support/pittsburgh.hpp"
#include "support/run_vorn.hpp"
#include "text/text_charset.hpp"
#include "text/utf8.hpp"

namespace vorn {
namespace {

// The screen's field with its blanks and its overflow mark taken away.
std::string ScreenDigits(float value) {
    std::string field = FormatNumberField(value, 7, 2);
    // Blanks and the mark stand in front, so cutting up to the first other character leaves the
    // sign and the digits.
    field.erase(0, field.find_first_not_of(" %"));
    return field;
}

// The float's binary value decides the rounding, not its decimal spelling: 2.675f is about
// 2.67499995 and gives 2.67, while 0.995f is about 0.995000005 and gives 1.00. An exact half such
// as 0.125 goes away from zero, to 0.13 or -0.13.
TEST(TableFormatsTest, TwoDecimalsRoundAsTheScreenDoesWithoutANegativeZero) {
    const struct {
        float value;
        const char* expected;
        // clang-format off
    } cases[] = {
        {0.5f, "0.50"},     {-0.5f, "-0.50"},   {0.0f, "0.00"},       {-0.0f, "0.00"},
        {0.125f, "0.13"},   {-0.125f, "-0.13"}, {2.675f, "2.67"},     {9.995f, "9.99"},
        {0.995f, "1.00"},   {-0.001f, "0.00"},  {-0.006f, "-0.01"},   {999.996f, "1000.00"},
        {-0.0051f, "-0.01"}, {-0.0049f, "0.00"},
        {180.125f, "180.13"}, {-100.0f, "-100.00"}, {1234567.0f, "1234567.00"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(TwoDecimals(c.value), c.expected) << c.value;

    // Every value a table can show, halves and near-halves most of all.
    std::mt19937 random(14);
    std::uniform_real_distribution<float> angle(-400.0f, 400.0f);
    // Eighths are exact in binary, and the odd ones end in .125, .375, .625 or .875, which are
    // true halves at two decimals. Divided by 8 below, the range is again -400 to 400.
    std::uniform_int_distribution<int> eighths(-3200, 3200);
    for (int i = 0; i < 20000; ++i) {
        // Odd turns take a random angle, even turns an eighth.
        const float value = i % 2 ? angle(random) : static_cast<float>(eighths(random)) / 8.0f;
        // The neighbouring float, one step up or down, puts an exact half just to one side of the
        // tie. The direction follows i % 4 while the kind of value follows i % 2, so both kinds
        // get neighbours on both sides. 1e9 lies outside the range and gives only the direction.
        const float near = std::nextafter(value, i % 4 < 2 ? 1e9f : -1e9f);
        for (const float v : {value, near}) {
            const std::string screen = ScreenDigits(v);
            // The one difference allowed is the sign of a zero: where the screen's field reads
            // -0.00 the table must give 0.00.
            ASSERT_EQ(TwoDecimals(v), screen == "-0.00" ? "0.00" : screen) << v;
        }
    }
}

// Rounded first, then brought into the range, so that no rounding leaves it:
// never 360.00, -180.00 or -0.00.
TEST(TableFormatsTest, LongitudesAndBearingsStayInTheirRangesAfterRounding) {
    // West is positive on the way in and east on the way out, in a range that leaves out -180.00
    // and includes 180.00. 200 west is -200 east, and a full turn added makes it 160.00. 179.996
    // west becomes -179.996, rounds to -180.00 and is then written 180.00; brought into the range
    // before rounding, it would have stayed as it was and come out as -180.00.
    const struct {
        float west;
        const char* east;
    } longitudes[] = {
        {79.92f, "-79.92"},   {-151.2f, "151.20"},  {0.0f, "0.00"},        {-0.0f, "0.00"},
        {0.004f, "0.00"},     {-0.004f, "0.00"},    {0.006f, "-0.01"},     {180.0f, "180.00"},
        {-180.0f, "180.00"},  {179.996f, "180.00"}, {-179.996f, "180.00"}, {179.994f, "-179.99"},
        {-179.99f, "179.99"}, {180.01f, "179.99"},  {200.0f, "160.00"},    {-200.0f, "-160.00"},
        {359.996f, "0.00"},   {-360.0f, "0.00"},    {360.0f, "0.00"},      {270.0f, "90.00"},
    };
    for (const auto& c : longitudes) EXPECT_EQ(EastLongitude(c.west), c.east) << c.west;

    // Bearings run from 0.00 to 359.99. -0.006 rounds to -0.01 and becomes 359.99 with a full turn
    // added, while 719.999 rounds to 720.00 and loses two turns.
    const struct {
        float degrees;
        const char* bearing;
    } bearings[] = {
        {182.01f, "182.01"},  {0.0f, "0.00"},     {-0.0f, "0.00"},    {-0.004f, "0.00"},
        {359.994f, "359.99"}, {359.996f, "0.00"}, {360.0f, "0.00"},   {-5.0f, "355.00"},
        {-0.006f, "359.99"},  {365.25f, "5.25"},  {540.0f, "180.00"}, {-180.0f, "180.00"},
        {719.999f, "0.00"},
    };
    for (const auto& c : bearings) EXPECT_EQ(Bearing(c.degrees), c.bearing) << c.degrees;
}

// A comma, a quote, a line feed or a carriage return makes the quotes necessary; blanks, brackets
// and an empty text don't. A quote inside is doubled, so a lone quote becomes four: the pair
// around it and the doubled one.
TEST(TableFormatsTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"SBS-4", "SBS-4"},
        {"SATCOM (RCA) K2", "SATCOM (RCA) K2"},
        {"", ""},
        {"Lima, Peru", "\"Lima, Peru\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.expected) << c.text;
}

TEST(TableFormatsTest, CsvAndJsonCarryTheSameRows) {
    const Site site = Pittsburgh();
    const std::vector<TableRow> rows = ComputeTable(site);
    ASSERT_EQ(rows.size(), 21u);

    const std::string csv = CsvTable(site, rows);
    // Taking one character past the found position includes the line feed, so the header's line
    // end is compared too.
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "name,longitude,elevation,true_azimuth,magnetic_azimuth,skew,site,site_latitude,"
              "site_longitude,declination\n");
    // The magnetic azimuth is the true one less the declination: 175.51 + 6.50 = 182.01. The
    // longitudes and the declination are written with east positive, so these western ones are
    // negative.
    EXPECT_NE(csv.find("\nSBS-4,-77.00,43.07,175.51,182.01,-3.41,Pittsburgh,40.50,-79.92,-6.50\n"),
              std::string::npos)
        << csv;
    // The header and 21 rows, each ended by a line feed, the last one included.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 22);
    // The screen's overflow mark must not get into the data.
    EXPECT_EQ(csv.find('%'), std::string::npos);
    EXPECT_EQ(csv.find('\r'), std::string::npos);

    const auto json = nlohmann::json::parse(JsonTable(site, rows));
    EXPECT_EQ(json["site"]["name"], "Pittsburgh");
    EXPECT_EQ(json["site"]["latitude"], 40.5);
    EXPECT_EQ(json["site"]["longitude"], -79.92);
    EXPECT_EQ(json["site"]["declination"], -6.5);
    ASSERT_EQ(json["satellites"].size(), 21u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& satellite = json["satellites"][i];
        SCOPED_TRACE(rows[i].entry.name);
        EXPECT_EQ(satellite["name"], std::string(rows[i].entry.name));
        // The JSON number is the double nearest to the two-decimal text. The stored float widened
        // to double would not match: 79.92f is about 79.919998. Negation turns degrees west into
        // degrees east, which is enough for slots less than 180 degrees from Greenwich.
        EXPECT_EQ(satellite["longitude"], -std::stod(TwoDecimals(rows[i].entry.orbitLongitude)));
        EXPECT_EQ(satellite["elevation"], std::stod(TwoDecimals(rows[i].angles.elevation)));
        EXPECT_EQ(satellite["true_azimuth"], std::stod(TwoDecimals(rows[i].trueAzimuth)));
        EXPECT_EQ(satellite["magnetic_azimuth"], std::stod(TwoDecimals(rows[i].angles.azimuth)));
        EXPECT_EQ(satellite["skew"], std::stod(TwoDecimals(rows[i].skew)));
        // No further keys: the signal's fields must stay out when they weren't asked for.
        EXPECT_EQ(satellite.size(), 6u);
    }
}

TEST(TableFormatsTest, EveryCsvRowNamesItsSiteAndNoNumberIsANegativeZero) {
    Site site;
    site.city = "Lima, Peru";
    site.latitude = -12.05f;
    site.longitude = 77.04f;
    // Small enough to round to zero with either sign, so the declination is expected as 0.00 in
    // the rows below.
    site.magneticVariation = -0.001f;
    std::vector<TableRow> rows = ComputeTable(site);
    // Set by hand after the table is computed, one value that rounds to zero from below and one
    // that is a negative zero already.
    rows[0].skew = -0.004f;
    rows[1].skew = -0.0f;
    const std::string csv = CsvTable(site, rows);
    EXPECT_EQ(csv.find(",-0.00"), std::string::npos) << csv;
    std::size_t lines = 0;
    // Starts at the header's line feed and steps from one line feed to the next, so each pass
    // looks at the text between two of them. The loop ends at the final line feed, which has
    // nothing after it.
    for (std::size_t at = csv.find('\n'); at + 1 < csv.size(); at = csv.find('\n', at + 1)) {
        const std::size_t end = csv.find('\n', at + 1);
        EXPECT_TRUE(
            csv.substr(at + 1, end - at - 1).ends_with(",\"Lima, Peru\",-12.05,-77.04,0.00"))
            << csv.substr(at + 1, end - at - 1);
        ++lines;
    }
    EXPECT_EQ(lines, 21u);
    EXPECT_NE(csv.find("\nSPACENET 2,-69.00,"), std::string::npos);
    EXPECT_NE(csv.find(",0.00,\"Lima, Peru\""), std::string::npos) << "the skew";

    const std::string json = JsonTable(site, rows);
    // The raw text is searched because a parsed -0.0 compares equal to 0.0. The four patterns
    // cover a zero with and without a decimal, before a comma and at the end of a line.
    for (const char* zero : {": -0.0\n", ": -0.0,", ": -0\n", ": -0,"}) {
        EXPECT_EQ(json.find(zero), std::string::npos) << json;
    }
    const auto parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["site"]["declination"], 0.0);
    // The sign bit tells the two zeros apart where EXPECT_EQ can't.
    EXPECT_FALSE(std::signbit(parsed["satellites"][0]["skew"].get<double>()));
}

TEST(TableFormatsTest, JsonKeepsANameThatIsNotUtf8Readable) {
    Site site = Pittsburgh();
    // 0x82 can't stand alone in UTF-8, so it comes out as U+FFFD, the bytes EF BF BD, and the rest
    // of the name is kept. The literal is split because the a after \x82 would be read as another
    // hex digit.
    site.city =
        "Montr\x82"
        "al \"Q\"";
    const auto json = nlohmann::json::parse(JsonTable(site, ComputeTable(site)));
    EXPECT_EQ(json["site"]["name"],
              "Montr\xEF\xBF\xBD"
              "al \"Q\"");
}

TEST(TableFormatsTest, TextIsTheRedirectedScreenWithPlainLineEnds) {
    // The screen transcript of the Pittsburgh dialogue, from the heading to
    // the last row.
    std::string screen = test::ReadFile(std::string(VORN_TEST_DATA) + "/pittsburgh.screen");
    const std::size_t first =
        screen.find("      Calculations for the Location of Geosynchronous KU Satellite over");
    const std::size_t end = screen.find("Would you like a printout");
    ASSERT_NE(first, std::string::npos);
    std::string expected;
    // The transcript's carriage returns are dropped, as the text table ends its lines with a line
    // feed alone.
    for (const char c : screen.substr(first, end - first)) {
        if (c != '\r') expected += c;
    }
    const Site site = Pittsburgh();
    EXPECT_EQ(TextTable(site, ComputeTable(site)), expected);
}

// A name in UTF-8 takes one column a character, as a typed one does on the
// screen: the city stays on the label's line while its characters fit there,
// and a city of more different characters than the screen can stand in for
// comes whole on a line of its own.
TEST(TableFormatsTest, TextTableCountsTheCharactersOfUtf8Names) {
    std::string accents;
    // Thirty characters fit on the label's line, whereas sixty columns would not, so counting
    // bytes would move this name to the next line.
    for (int i = 0; i < 30; ++i) accents += "\u00E9";  // 60 bytes
    std::string ideographs;
    // 200 code points in a row from U+4E00, so no character occurs twice.
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) AppendUtf8(c, ideographs);
    const struct {
        std::string city;
        std::string line;
    } cases[] = {
        {accents, "for the city of   " + accents + "\n"},
        {ideographs, "for the city of   \n" + ideographs + "\n"},
    };
    for (const auto& c : cases) {
        Site site = Pittsburgh();
        site.city = c.city;
        const std::string text = TextTable(site, ComputeTable(site, {}), Utf8Charset());
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // Would fail if a character of several bytes were cut or a placeholder byte were left in
        // its place.
        EXPECT_TRUE(IsUtf8(text));
    }
    // In a set of one byte a character the bytes are the characters.
    Site site = Pittsburgh();
    // As many bytes as the accents above, but here they are 60 characters, so the name must go to
    // a line of its own.
    site.city = std::string(60, '\xE9');
    const auto latin1 = FindTextCharset("ISO-8859-1");
    // Whether this set exists depends on the system's iconv. The UTF-8 cases above have already
    // run by then.
    if (!latin1) GTEST_SKIP() << "iconv has no ISO-8859-1 here";
    EXPECT_NE(TextTable(site, {}, *latin1).find("for the city of   \n" + site.city + "\n"),
              std::string::npos);
}

TEST(TableFormatsTest, JsonWritesNamesInUtf8WhateverTheirSet) {
    const auto latin1 = FindTextCharset("ISO-8859-1");
    if (!latin1) GTEST_SKIP() << "iconv has no ISO-8859-1 here";
    Site site = Pittsburgh();
    const struct {
        // Held by reference, so latin1 has to outlive the table of cases.
        const TextCharset& names;
        std::string city, written;
    } cases[] = {
        {*latin1,
         "Montr\xE9"
         "al",
         "Montr\u00E9al"},
        {Utf8Charset(), "Montr\u00E9al", "Montr\u00E9al"},
        {Cp437Charset(), "Montr\u00E9al", "Montr\u00E9al"},  // the C locale: as it stands
    };
    for (const auto& c : cases) {
        site.city = c.city;
        // The same name goes in as a satellite too, so both places where a name is written are
        // checked for the conversion.
        std::vector<CatalogueEntry> slots = {{77.0f, c.city}};
        const auto json = nlohmann::json::parse(
            JsonTable(site, ComputeTable(site, slots), std::nullopt, c.names));
        EXPECT_EQ(json["site"]["name"], c.written);
        EXPECT_EQ(json["satellites"][0]["name"], c.written);
    }
}

// Where the dialogue divides by zero (every slot on the equator; under a slot
// or at its antipode) the row comes from the vector form; every other row
// keeps the dialogue's figures, bit for bit.
TEST(TableFormatsTest, OnlyTheRowsTheDialogueCannotWorkOutComeFromTheVectorForm) {
    const struct {
        const char* name;
        float latitude, longitude;
        // An empty list means that the vector form is expected for every row. The name none
        // matches no slot, so for Pittsburgh every row must carry the dialogue's figures. The
        // longitude -83 is opposite the slot at 97, since -83 + 180 = 97.
        std::vector<std::string> fromVectors;
    } cases[] = {
        {"on the equator", 0.0f, 69.0f, {}},  // every row
        {"a hair north of SBS-2's antipode", 0.01f, -83.0f, {"SBS-2"}},
        {"a hair north of SBS-4", 0.01f, 77.0f, {"SBS-4"}},
        {"Pittsburgh", 40.5f, 79.92f, {"none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site = Pittsburgh();
        site.latitude = c.latitude;
        site.longitude = c.longitude;
        const std::vector<TableRow> rows = ComputeTable(site);
        ASSERT_EQ(rows.size(), Catalogue().size());
        // The same place with no variation, so the azimuth worked out for it is the true one.
        // Taking the variation off the magnetic azimuth instead could round differently and spoil
        // the exact comparison.
        Site trueNorth = site;
        trueNorth.magneticVariation = 0.0f;
        for (const TableRow& row : rows) {
            SCOPED_TRACE(row.entry.name);
            const bool fromVectors =
                c.fromVectors.empty() || std::find(c.fromVectors.begin(), c.fromVectors.end(),
                                                   row.entry.name) != c.fromVectors.end();
            if (fromVectors) {
                const VectorLookAngles angles =
                    ComputeVectorLookAngles(site, row.entry.orbitLongitude);
                EXPECT_EQ(row.angles.elevation, angles.elevation);
                // The vector form gives no azimuth for a vertical line of sight, and the row must
                // carry that as its flag, since its azimuth is a plain float.
                EXPECT_EQ(row.vertical, !angles.azimuth.has_value());
                if (angles.azimuth) {
                    EXPECT_EQ(row.angles.azimuth, *angles.azimuth);
                    EXPECT_EQ(row.trueAzimuth,
                              ComputeVectorLookAngles(trueNorth, row.entry.orbitLongitude).azimuth);
                }
            } else {
                const LookAngles angles = ComputeLookAngles(site, row.entry.orbitLongitude);
                EXPECT_EQ(row.angles.elevation, angles.elevation);
                EXPECT_EQ(row.angles.azimuth, angles.azimuth);
                EXPECT_EQ(row.trueAzimuth,
                          ComputeLookAngles(trueNorth, row.entry.orbitLongitude).azimuth);
                // A row with the dialogue's figures has an azimuth, so the flag must be off.
                EXPECT_FALSE(row.vertical);
            }
        }
    }
}

// A satellite straight overhead has no azimuth: empty in the CSV, null in the
// JSON, "-" in the text, the other figures as ever.
TEST(TableFormatsTest, AVerticalRowHasNoAzimuthInEveryFormat) {
    Site site;
    site.city = "Equator";
    // The longitude of the first slot. The latitude keeps its default, written as 0.00 in the CSV
    // line below, which puts the site right under the satellite.
    site.longitude = 69.0f;
    site.magneticVariation = 2.0f;
    const std::vector<TableRow> rows = ComputeTable(site);
    ASSERT_TRUE(rows[0].vertical) << "SPACENET 2 stands at 69 W";
    ASSERT_FALSE(rows[1].vertical);

    const std::string csv = CsvTable(site, rows);
    EXPECT_NE(csv.find("\nSPACENET 2,-69.00,90.00,,,0.00,Equator,0.00,-69.00,-2.00\n"),
              std::string::npos)
        << csv;
    // SBS-4 stands 8 degrees further west, so from the equator it is due west at 270.00, and the
    // variation of 2 makes that 272.00 magnetic.
    EXPECT_NE(csv.find("\nSBS-4,-77.00,80.58,270.00,272.00,90.00,"), std::string::npos) << csv;

    const auto json = nlohmann::json::parse(JsonTable(site, rows));
    // A null keeps the missing azimuth apart from 0, which is a real bearing, due north.
    EXPECT_TRUE(json["satellites"][0]["true_azimuth"].is_null());
    EXPECT_TRUE(json["satellites"][0]["magnetic_azimuth"].is_null());
    EXPECT_EQ(json["satellites"][0]["elevation"], 90.0);
    EXPECT_EQ(json["satellites"][1]["true_azimuth"], 270.0);
    EXPECT_EQ(json["satellites"][1]["magnetic_azimuth"], 272.0);

    const std::string text = TextTable(site, rows);
    EXPECT_NE(text.find("\nSPACENET 2           69.0      90.00         -    \n"),
              std::string::npos)
        << text;
    // The text shows the magnetic azimuth, 272.00, and the longitude in degrees west with one
    // decimal, unlike the CSV and the JSON.
    EXPECT_NE(text.find("\nSBS-4                77.0      80.58    272.00    \n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace vorn
