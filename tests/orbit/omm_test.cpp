// OMM records as JSON and as CSV; the XML form is in element_file_test.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "orbit/calendar.hpp"
#include "orbit/omm_csv.hpp"
#include "orbit/omm_json.hpp"

namespace vorn::orbit {
namespace {

std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// EXPECT_DOUBLE_EQ allows a difference of four units in the last place. The epoch is compared with
// ParseIsoUtc of the same text, so this shows that the reader hands the field on whole; the day
// count itself is checked in calendar_test.
void ExpectVanguard(const ElementSet& set) {
    EXPECT_EQ(set.name, "VANGUARD 1");
    EXPECT_EQ(set.catalogueNumber, 5u);
    EXPECT_DOUBLE_EQ(set.epochDays, *ParseIsoUtc("2020-10-13T04:52:48.472320"));
    EXPECT_DOUBLE_EQ(set.meanMotion, 10.84869164);
    EXPECT_DOUBLE_EQ(set.eccentricity, 0.1845686);
    EXPECT_DOUBLE_EQ(set.inclination, 34.2443);
    EXPECT_DOUBLE_EQ(set.ascendingNode, 225.5254);
    EXPECT_DOUBLE_EQ(set.argumentOfPerigee, 162.2516);
    EXPECT_DOUBLE_EQ(set.meanAnomaly, 205.2356);
    EXPECT_DOUBLE_EQ(set.bstar, -0.22483e-4);
    EXPECT_DOUBLE_EQ(set.meanMotionDot, -1.6e-7);
    EXPECT_DOUBLE_EQ(set.meanMotionDdot, 0);
}

// Vanguard 1 as the sample file of python3-sgp4 gives it, and as JSON with
// numbers written as numbers and as strings, keys in another order, a null
// and nested values beside them.
const char kVanguardJson[] = R"([
  {"OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2020-10-13T04:52:48.472320",
   "MEAN_MOTION": 10.84869164, "ECCENTRICITY": ".1845686", "INCLINATION": 34.2443,
   "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516, "MEAN_ANOMALY": 205.2356,
   "EPHEMERIS_TYPE": 0, "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": 5, "DECAY_DATE": null,
   "EXTRA": {"MEAN_MOTION": 1, "LIST": [1, 2]}, "REV_AT_EPOCH": 21814,
   "BSTAR": -0.22483E-4, "MEAN_MOTION_DOT": "-1.6E-7", "MEAN_MOTION_DDOT": 0}
])";

// The JSON record also carries a MEAN_MOTION of 1 inside EXTRA. ExpectVanguard wants 10.84869164,
// so a reader that let nested keys reach the set would fail here.
TEST(OmmTest, CsvAndJsonGiveEveryField) {
    const auto csv = ReadOmmCsv(ReadData("sample_omm.csv"), "sample_omm.csv");
    ASSERT_EQ(csv.size(), 1u);
    ExpectVanguard(csv[0]);
    const auto json = ReadOmmJson(kVanguardJson, "v.json");
    ASSERT_EQ(json.size(), 1u);
    ExpectVanguard(json[0]);
    // One object alone is one set; an empty array none.
    const std::string object(kVanguardJson + 1, sizeof kVanguardJson - 3);
    // The slice starts after the opening bracket, and its length leaves out both brackets and the
    // terminating NUL, which sizeof counts: hence the 3. What remains is the bare object and a
    // newline.
    ASSERT_EQ(ReadOmmJson(object, "v.json").size(), 1u);
    EXPECT_TRUE(ReadOmmJson("[]", "v.json").empty());
    // CSV: a quoted name with a comma and a quote, CRLF line ends.
    const std::string header =
        ReadData("sample_omm.csv").substr(0, ReadData("sample_omm.csv").find('\n'));
    // The header was cut before its newline, so the text added here supplies the CRLF. The row
    // must keep the 17 fields of that header; the comma within the quoted name does not count as a
    // separator.
    const auto quoted =
        ReadOmmCsv(header +
                       "\r\n\"A, \"\"B\"\"\",1958-002B,2020-10-13T04:52:48.472320,"
                       "10.84869164,.1845686,34.2443,225.5254,162.2516,205.2356,0,U,5,999,"
                       "21814,-.22483E-4,-1.6E-7,0\r\n",
                   "q.csv");
    ASSERT_EQ(quoted.size(), 1u);
    // Within a quoted field a doubled quote stands for one, and the outer pair is dropped.
    EXPECT_EQ(quoted[0].name, "A, \"B\"");
}

TEST(OmmTest, BadRecordsNameTheFileThePlaceAndTheKey) {
    const std::string csv = ReadData("sample_omm.csv");
    const std::string header = csv.substr(0, csv.find('\n') + 1);
    const std::string row = csv.substr(csv.find('\n') + 1);
    // The text comes in by value, so the samples stay unchanged for the next case. The searched
    // part has to occur in it: otherwise find gives npos and replace throws std::out_of_range.
    // Only the first occurrence is changed.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        bool json;
        std::string text;
        const char* says;
    } cases[] = {
        {false, header + row + replaced(row, "10.84869164", "ten"),
         "f: line 3: MEAN_MOTION: not a number: \"ten\""},
        {false, header + replaced(row, ".1845686", "1.2"), "f: line 2: ECCENTRICITY: out of range"},
        {false, header + replaced(row, "34.2443", "-1"), "f: line 2: INCLINATION: out of range"},
        {false, header + replaced(row, "2020-10-13", "2020-02-30"),
         "f: line 2: EPOCH: not a date and time in UTC"},
        {false, header + replaced(row, ",5,", ",-5,"),
         "f: line 2: NORAD_CAT_ID: not a catalogue number"},
        {false, replaced(header, "BSTAR", "B_STAR") + row,
         "f: line 2: the element set lacks BSTAR"},
        {false, header + replaced(row, "VANGUARD 1,", "VANGUARD 1,x,"),
         "f: line 2: 18 fields, but the header has 17"},
        {false, header + "\"VANGUARD" + row, "f: line 2: a quote is left open"},
        {true, replaced(kVanguardJson, "\"BSTAR\": -0.22483E-4,", ""),
         "f: element set 1 (VANGUARD 1): the element set lacks BSTAR"},
        {true, replaced(kVanguardJson, "\"MEAN_ANOMALY\": 205.2356", "\"MEAN_ANOMALY\": null"),
         "f: element set 1 (VANGUARD 1): the element set lacks MEAN_ANOMALY"},
        {true, replaced(kVanguardJson, "34.2443", "true"),
         "f: element set 1 (VANGUARD 1): INCLINATION: not a number: \"true\""},
        {true, replaced(kVanguardJson, "205.2356", "361"),
         "MEAN_ANOMALY: out of range (0 to 360 degrees)"},
        {true, replaced(kVanguardJson, "\"BSTAR\":", "\"BSTAR\""), "f: line 7: not JSON: "},
        {true, "[1, 2]", "f: element set 1: a value outside an element set"},
        {true, "[[]]", "f: element set 1: an element set is an object within the array"},
        {true, "[{\"OBJECT_NAME\": \"X\",\n", "f: line 2: not JSON: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.json) {
                ReadOmmJson(c.text, "f");
            } else {
                ReadOmmCsv(c.text, "f");
            }
            // Reached only if the reader took the faulty text. ADD_FAILURE does not leave the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ElementsError& error) {
            // The expected text may stand anywhere in the message: the case with 361 degrees gives
            // only the key and the range, and those with "not JSON: " leave the detail after it
            // open.
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// The scanner of the flat form and the general parser give the same sets,
// field for field, or the same fault, for the form the catalogues write and
// for every turn of JSON beside it that either one takes or refuses.
TEST(OmmTest, TheFlatScannerAndTheGeneralParserAgree) {
    // All values are plain and the whole object is on one line, so each variant below differs from
    // an accepted record in a single place.
    const std::string flat =
        R"({"OBJECT_NAME": "VANGUARD 1", "EPOCH": "2020-10-13T04:52:48.472320",)"
        R"( "MEAN_MOTION": 10.84869164, "ECCENTRICITY": 0.1845686, "INCLINATION": 34.2443,)"
        R"( "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516,)"
        R"( "MEAN_ANOMALY": 205.2356, "NORAD_CAT_ID": 5, "BSTAR": -0.22483E-4,)"
        R"( "MEAN_MOTION_DOT": -1.6e-07, "MEAN_MOTION_DDOT": 0, "DECAY_DATE": null})";
    // Gives a copy of flat with the first occurrence of from replaced; flat itself stays as it is
    // for the next variant. A from that flat does not contain would make replace throw.
    const auto with = [&flat](const std::string& from, const std::string& to) {
        std::string text = flat;
        return text.replace(text.find(from), from.size(), to);
    };
    // No outcome is written beside these texts, since only agreement is checked, so a new one can
    // be added without knowing its result. They cover blanks and line ends, escapes, broken UTF-8
    // and a raw tab in a name, numbers at the edges of the grammar and of the range
    // (18446744073709551616 is 2^64, one more than 64 unsigned bits hold), a repeated key, nested
    // values, and text cut short or running on after the array.
    const std::string texts[] = {
        "[" + flat + "]",
        "[\n" + flat + ",\r\n\t" + with("VANGUARD 1", "") + "\n]\n",
        "[]",
        " [ ] ",
        "[" + with("VANGUARD 1", "VANGUARD\\u0020\\\"1\\\"") + "]",
        "[" + with("VANGUARD 1", "VANGUARD \xC3\xA9") + "]",
        "[" + with("VANGUARD 1", "VANGUARD \xC3") + "]",
        "[" + with("VANGUARD 1", "VANGUARD\t1") + "]",
        "[" + with("\"NORAD_CAT_ID\": 5", "\"NORAD_CAT_ID\": -0") + "]",
        "[" + with("\"NORAD_CAT_ID\": 5", "\"NORAD_CAT_ID\": 05") + "]",
        "[" + with("\"NORAD_CAT_ID\": 5", "\"NORAD_CAT_ID\": 18446744073709551616") + "]",
        "[" + with("\"NORAD_CAT_ID\": 5", "\"NORAD_CAT_ID\": 5.0") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": -0") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": 1e-999") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": 1e999") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": 1.") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": .5") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": +1") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": true") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": nul") + "]",
        "[" + with("\"MEAN_MOTION_DDOT\": 0", "\"MEAN_MOTION_DDOT\": 0, \"BSTAR\": 1") + "]",
        "[" + with("\"DECAY_DATE\": null", "\"EXTRA\": [1, {\"BSTAR\": 2}]") + "]",
        "[" + with("\"BSTAR\": -0.22483E-4,", "") + "]",
        "[" + with("\"INCLINATION\": 34.2443", "\"INCLINATION\": 190") + "]",
        "[" + flat + "," + with("VANGUARD 1", "SECOND") + ",]",
        "[" + flat + "] x",
        "[" + flat + "]\f",
        "[" + flat,
        "[" + flat.substr(0, flat.size() - 1),
        "[" + flat + ", 1]",
        "[" + with("BSTAR", "BSTAR\\u0041") + "]",
        flat,
        "[{}]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::vector<ElementSet> scanned, parsed;
        // "none" stands for no fault. If just one of the two readers throws, its message is
        // compared with "none" and the test fails; if neither does, the two are equal.
        std::string scannedFault = "none", parsedFault = "none";
        try {
            // The assignment happens only when the reader returns, so after a fault the vector is
            // still empty and the sets read before the fault are not compared.
            scanned = ReadOmmJson(text, "f");
        } catch (const ElementsError& error) {
            scannedFault = error.what();
        }
        try {
            parsed = ReadOmmJsonEvents(text, "f");
        } catch (const ElementsError& error) {
            parsedFault = error.what();
        }
        // The whole messages must be equal, so both readers have to agree on the place and the
        // wording of a fault, not only on refusing the text.
        EXPECT_EQ(scannedFault, parsedFault);
        // Has to stop the test on a difference, because the loop indexes both vectors with the
        // same i.
        ASSERT_EQ(scanned.size(), parsed.size());
        for (std::size_t i = 0; i < scanned.size(); ++i) {
            const ElementSet& a = scanned[i];
            const ElementSet& b = parsed[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.catalogueNumber, b.catalogueNumber);
            // The list holds pointers to members, which must share one type for the loop to
            // compile; the name and the catalogue number have other types and are compared on
            // their own above. A new numeric field of ElementSet is compared only once it is added
            // here.
            for (const auto field :
                 {&ElementSet::epochDays, &ElementSet::meanMotion, &ElementSet::eccentricity,
                  &ElementSet::inclination, &ElementSet::ascendingNode,
                  &ElementSet::argumentOfPerigee, &ElementSet::meanAnomaly, &ElementSet::bstar,
                  &ElementSet::meanMotionDot, &ElementSet::meanMotionDdot}) {
                // Equality without a tolerance: both readers have to turn the same digits into the
                // same double.
                EXPECT_EQ(a.*field, b.*field);
            }
        }
    }
}

}  // namespace
}  // namespace vorn::orbit
