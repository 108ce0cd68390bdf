// Runs of the built program with --elements: the satellites from files of
// element sets in every form, their look angles against the independent
// computation of tests/data/geo_look_angles.csv, their day's tracks against
// that of tests/data/geo_tracks.csv, and the faults of the input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/calendar.hpp"
#include "orbit/two_line_sets.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunVorn;
using test::TempPath;

// Holds a file for the length of a scope: written on construction, removed on destruction. An
// object must outlive the runs of the program that are given its path.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& text) : path_(TempPath(name)) {
        // Binary mode keeps the bytes as given, line ends and NUL included. The unnamed stream is
        // destroyed at the end of the statement, which flushes and closes the file before a run
        // can open it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The common arguments of a run for one site, with the test's own appended. They come last so that
// a second --time replaces the one here, as the runs for 2025-02-15 and 2025-06-01 need.
std::vector<std::string> Sydney(std::vector<std::string> more) {
    std::vector<std::string> args = {"--site",      "Sydney",           "--latitude",  "33,52S",
                                     "--longitude", "151,12E",          "--variation", "12.8E",
                                     "--time",      "2025-01-02T00:00Z"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Two satellites over the Pacific (near 166 E and 156 E at the time of the
// runs), one at 19.2 E (below Sydney's horizon) and a low orbit, in the four
// forms.
const char kTwoLine[] =
    "INTELSAT 19\n"
    "1 38356U 12030A   25001.50000000 -.00000075  00000-0  00000+0 0  9991\n"
    "2 38356   0.0180 204.4000 0001800 140.6000 102.4136  1.00270000 45678\n"
    "OPTUS D3\n"
    "1 35756U 09044B   25001.50000000 -.00000119  00000-0  00000+0 0  9991\n"
    "2 35756   0.0300  90.0000 0002000 270.0000  77.4118  1.00271000 56789\n"
    "ASTRA 1KR\n"
    "1 29055U 06012A   25001.50000000  .00000000  00000-0  00000+0 0  9992\n"
    "2 29055   0.0500 300.0000 0004000  10.0000 350.5867  1.00272000 67890\n"
    "ISS (ZARYA)\n"
    "1 25544U 98067A   25001.50000000  .00016717  00000-0  10270-3 0  9991\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 56353\n";

// Puts the right checksum into column 69 of the element lines, so that the sets above can be
// edited without working it out by hand. Lines of another length or beginning, such as the names,
// pass unchanged, and the result ends in a newline.
std::string WithChecksums(std::string text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        // The size test also guards the write to index 68, the last character of a 69-character
        // line.
        if (line.size() == 69 && (line[0] == '1' || line[0] == '2')) {
            line[68] = static_cast<char>('0' + orbit::TwoLineChecksum(line));
        }
        out += line + "\n";
    }
    return out;
}

// One set's values as text, so that the writers below splice the digits in unaltered and no
// formatting of numbers can make the forms differ.
struct Omm {
    const char *name, *id, *n, *e, *i, *raan, *argp, *m, *ndot, *bstar;
};
// The same four sets as kTwoLine, in the same order; a change to one must be made in the other,
// because the tables are compared byte for byte. The two-line form leaves out the decimal point of
// the eccentricity, so 0001800 there is .0001800 here, and its 10270-3 is .10270E-3.
const Omm kOmm[] = {
    {"INTELSAT 19", "38356", "1.00270000", ".0001800", "0.0180", "204.4000", "140.6000", "102.4136",
     "-.00000075", "0"},
    {"OPTUS D3", "35756", "1.00271000", ".0002000", "0.0300", "90.0000", "270.0000", "77.4118",
     "-.00000119", "0"},
    {"ASTRA 1KR", "29055", "1.00272000", ".0004000", "0.0500", "300.0000", "10.0000", "350.5867",
     "0", "0"},
    {"ISS (ZARYA)", "25544", "15.72125391", ".0006703", "51.6416", "247.4627", "130.5360",
     "325.0288", ".00016717", ".10270E-3"},
};

// Writes the eccentricity and the two drag values as strings, because a JSON number may not begin
// with a point, as .0001800 does. The other values stand as numbers, so a reader has to take both
// kinds.
std::string Json() {
    std::string text = "[";
    for (const Omm& o : kOmm) {
        // The text holds just the opening bracket before the first object, so a size above 1 means
        // that a comma is due.
        text += std::string(text.size() > 1 ? ",\n" : "") + "{\"OBJECT_NAME\":\"" + o.name +
                "\",\"NORAD_CAT_ID\":" + o.id +
                ",\"EPOCH\":\"2025-01-01T12:00:00\",\"MEAN_MOTION\":" + o.n +
                ",\"ECCENTRICITY\":\"" + o.e + "\",\"INCLINATION\":" + o.i +
                ",\"RA_OF_ASC_NODE\":" + o.raan + ",\"ARG_OF_PERICENTER\":" + o.argp +
                ",\"MEAN_ANOMALY\":" + o.m + ",\"BSTAR\":\"" + o.bstar +
                "\",\"MEAN_MOTION_DOT\":\"" + o.ndot + "\",\"MEAN_MOTION_DDOT\":0}";
    }
    return text + "]\n";
}

// The epoch ends in Z here and has none in the JSON and XML; equal tables show that both are read
// as UTC. It is day 25001.5 of the two-line sets, noon on 1 January 2025.
std::string Csv() {
    std::string text =
        "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
        "ARG_OF_PERICENTER,MEAN_ANOMALY,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n";
    for (const Omm& o : kOmm) {
        text += std::string(o.name) + "," + o.id + ",2025-01-01T12:00:00Z," + o.n + "," + o.e +
                "," + o.i + "," + o.raan + "," + o.argp + "," + o.m + "," + o.bstar + "," + o.ndot +
                ",0\n";
    }
    return text;
}

// Spreads the values over the nested metadata, meanElements and tleParameters, so a reader has to
// gather one set from all three.
std::string Xml() {
    std::string text = "<?xml version=\"1.0\"?>\n<ndm>\n";
    for (const Omm& o : kOmm) {
        text += std::string("<omm><body><segment><metadata><OBJECT_NAME>") + o.name +
                "</OBJECT_NAME></metadata><data><meanElements><EPOCH>2025-01-01T12:00:00</EPOCH>"
                "<MEAN_MOTION>" +
                o.n + "</MEAN_MOTION><ECCENTRICITY>" + o.e + "</ECCENTRICITY><INCLINATION>" + o.i +
                "</INCLINATION><RA_OF_ASC_NODE>" + o.raan + "</RA_OF_ASC_NODE><ARG_OF_PERICENTER>" +
                o.argp + "</ARG_OF_PERICENTER><MEAN_ANOMALY>" + o.m +
                "</MEAN_ANOMALY></meanElements><tleParameters><NORAD_CAT_ID>" + o.id +
                "</NORAD_CAT_ID><BSTAR>" + o.bstar + "</BSTAR><MEAN_MOTION_DOT>" + o.ndot +
                "</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT></tleParameters></data>"
                "</segment></body></omm>\n";
    }
    return text + "</ndm>\n";
}

// The same elements in the four forms give the same table, byte for byte,
// in every format; the satellites are those above the horizon, east to west,
// and the set of another orbit is counted on standard error.
TEST(ElementRunsTest, TheFourFormsGiveTheSameTables) {
    const TempFile tle("sky.tle", WithChecksums(kTwoLine));
    const TempFile xml("sky.xml", Xml());
    const TempFile json("sky.json", Json());
    const TempFile csv("sky.csv", Csv());
    for (const char* format : {"text", "csv", "json"}) {
        const auto reference =
            RunVorn("", {}, Sydney({"--elements", tle.path(), "--format", format}));
        ASSERT_EQ(reference.exitStatus, 0) << reference.err;
        // The whole of standard error is compared, so a further warning would fail too. The one
        // set counted is the low orbit, at 15.7 revolutions a day.
        EXPECT_EQ(reference.err,
                  "vorn: 1 element set of other orbits than geosynchronous left out\n");
        // The two-line run is the reference, and the other forms are compared with it rather than
        // with a stored table.
        for (const TempFile* other : {&xml, &json, &csv}) {
            const auto run =
                RunVorn("", {}, Sydney({"--elements", other->path(), "--format", format}));
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.out, reference.out) << other->path() << " " << format;
        }
        // Standard input, as "-", is read as a file.
        const auto piped = RunVorn(Json(), {}, Sydney({"--elements", "-", "--format", format}));
        EXPECT_EQ(piped.out, reference.out) << format;
    }
    const auto table = RunVorn("", {}, Sydney({"--elements", tle.path(), "--format", "csv"}));
    const std::string& out = table.out;
    // The leading newline ties the name to the start of a row, so a match elsewhere in a line does
    // not count.
    const auto optus = out.find("\nOPTUS D3,");
    const auto intelsat = out.find("\nINTELSAT 19,");
    EXPECT_NE(optus, std::string::npos) << out;
    EXPECT_NE(intelsat, std::string::npos) << out;
    EXPECT_LT(intelsat, optus) << "east to west: 166 E, then 156 E";
    EXPECT_EQ(out.find("ASTRA"), std::string::npos) << "below the horizon";
    EXPECT_EQ(out.find("ISS"), std::string::npos) << "not geosynchronous";
}

// getline yields no field after a last separator: "a,,b" gives three fields but "a,b," gives two.
// A text ending in a newline therefore splits into its lines with no empty one added, while a row
// that may end in empty fields needs an extra comma first.
std::vector<std::string> Split(const std::string& line, char by = ',') {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, by)) fields.push_back(field);
    return fields;
}

// The sets of the generated geosynchronous catalogue at their own times and
// sites on the ground (those up to 0.5 km high), each picked by its
// catalogue number: the table's angles agree with the independent ones
// within 0.01 degree. The CSV gives east longitudes, the true azimuth and
// the magnetic one, the same without variation.
TEST(ElementRunsTest, LookAnglesAgreeWithTheIndependentComputation) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/geo_look_angles.csv");
    std::string line;
    // Skips the header line.
    std::getline(in, line);
    int compared = 0;
    while (std::getline(in, line)) {
        const auto f = Split(line);
        ASSERT_EQ(f.size(), 12u);
        // The command line is given no height for the site, so places higher up would not match
        // the independent figures.
        if (std::stod(f[5]) > 0.5) continue;
        SCOPED_TRACE(f[0]);
        const TempFile file("geo.tle", f[0] + "\n" + f[1] + "\n");
        const auto set = orbit::ReadTwoLineSets(f[0] + "\n" + f[1], "geo");
        // The third field is in minutes after the set's epoch and is turned into days: 720 minutes
        // add 0.5.
        const double time = set[0].epochDays + std::stod(f[2]) / 1440.0;
        // The catalogue number stands in columns 3 to 7 of an element line, which is offset 2,
        // length 5.
        const std::string number = f[0].substr(2, 5);
        // The file's longitudes are signed, east positive, and are rewritten with a letter: -79.5
        // becomes 79.5W. With the variation at 0 the two azimuth columns must be equal, which is
        // checked below.
        const auto run = RunVorn("", {},
                                 {"--site", "X", "--latitude", f[3], "--longitude",
                                  f[4][0] == '-' ? f[4].substr(1) + "W" : f[4] + "E", "--variation",
                                  "0", "--time", orbit::FormatIsoUtc(time), "--elements",
                                  file.path(), "--satellite", number, "--format", "csv"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto rows = Split(run.out, '\n');
        ASSERT_EQ(rows.size(), 2u) << run.out;
        const auto row = Split(rows[1]);
        // Longitudes and azimuths are compared round the circle, so 359.999 and 0.001 count as
        // 0.002 apart. The elevation does not wrap and is compared directly.
        EXPECT_NEAR(std::remainder(std::stod(row[1]) - std::stod(f[11]), 360.0), 0, 0.01);
        EXPECT_NEAR(std::stod(row[2]), std::stod(f[9]), 0.01);
        EXPECT_NEAR(std::remainder(std::stod(row[3]) - std::stod(f[10]), 360.0), 0, 0.01);
        EXPECT_EQ(row[4], row[3]);
        ++compared;
    }
    // Without this floor the test would pass on a data file that is absent or whose rows are
    // nearly all skipped.
    EXPECT_GE(compared, 20);
}

TEST(ElementRunsTest, PicksFixedSlotsAndWarnings) {
    const TempFile tle("sky.tle", WithChecksums(kTwoLine));
    // Picked by name in any case and by number, in the order given, below
    // the horizon too; a fixed slot after them.
    const auto run = RunVorn(
        "", {},
        Sydney({"--elements", tle.path(), "--satellite", "astra 1kr", "--satellite", "38356",
                "--satellite", "Fixed=160E", "--format", "csv", "--time", "2025-02-15T00:00:00Z"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto rows = Split(run.out, '\n');
    // A header and three picks. ASTRA 1KR is among them although the table without picks leaves it
    // out as below the horizon.
    ASSERT_EQ(rows.size(), 4u) << run.out;
    // rfind with position 0 looks at the start of the string alone, so 0 means that the row begins
    // with this text.
    EXPECT_EQ(rows[1].rfind("ASTRA 1KR,", 0), 0u);
    EXPECT_EQ(rows[2].rfind("INTELSAT 19,", 0), 0u);
    EXPECT_EQ(rows[3].rfind("Fixed,160.00,", 0), 0u);
    // From noon on 1 January to midnight on 15 February is 44.5 days, printed as 44.
    EXPECT_NE(run.err.find("vorn: warning: the element set of ASTRA 1KR (catalogue number 29055) "
                           "is 44 days old at 2025-02-15T00:00:00Z\n"),
              std::string::npos)
        << run.err;
}

TEST(ElementRunsTest, BadInputEndsTheRunWithNothingOnStandardOutput) {
    std::string wrongSum = WithChecksums(kTwoLine);
    const std::size_t sum = wrongSum.find(" 4567") + 5;  // column 69 of INTELSAT 19's line 2
    wrongSum[sum] = wrongSum[sum] == '0' ? '1' : '0';
    const TempFile badSum("bad.tle", wrongSum);
    const TempFile empty("empty.tle", "");
    // The length is given because the text ends in a NUL, at which a plain C string would stop.
    // The literal is split after \x7F since the E that follows would be read as another
    // hexadecimal digit.
    const TempFile binary("binary.tle", std::string("\x7F"
                                                    "ELF\x02\x01\x01\0",
                                                    8));
    // A geosynchronous set whose drag term no orbit has: its propagation fails.
    const TempFile decays("decays.tle",
                          WithChecksums("1 99999U 25001A   25001.50000000  .00000000  00000-0  "
                                        "99999+9 0  9990\n"
                                        "2 99999   0.0200 200.0000 0002000 100.0000 100.0000  "
                                        "1.00270000 12340\n"));
    // Status 1 is for input that cannot be read or used, 2 for a wrong argument. The last two rows
    // pair a bad time with a file that fails by itself, so status 2 shows that the time is refused
    // before the file's fault is reported.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--elements", badSum.path()},
         1,
         "vorn: " + badSum.path() + ": line 3: line 2 of an element set has the checksum"},
        {{"--elements", empty.path()}, 1, "vorn: " + empty.path() + ": the file is empty\n"},
        {{"--elements", binary.path()},
         1,
         "vorn: " + binary.path() + ": not a text file: the byte 0x7F on line 1\n"},
        {{"--elements", TempPath("none.tle")},
         1,
         "vorn: cannot read the element file '" + TempPath("none.tle") +
             "': No such file or directory\n"},
        {{"--elements", decays.path(), "--time", "2025-06-01T00:00Z"},
         1,
         "vorn: the object (catalogue number 99999): the propagation to 2025-06-01T00:00:00Z "
         "fails: "},
        {{"--elements", badSum.path(), "--time", "2025-01-02T00:00"},
         2,
         "vorn: invalid argument '2025-01-02T00:00' for '--time': a time in UTC as "
         "YYYY-MM-DDTHH:MM[:SS]Z\n"},
        {{"--elements", empty.path(), "--time", "2025-01-02T00:00:00.5Z"},
         2,
         "vorn: invalid argument '2025-01-02T00:00:00.5Z' for '--time'"},
    };
    for (const auto& c : cases) {
        auto args = Sydney(c.args);
        const auto run = RunVorn("", {}, args);
        EXPECT_EQ(run.exitStatus, c.status) << c.says << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.says;
        // Compares the beginning alone, as some rows leave out the rest of the message, such as
        // the reason why a propagation fails.
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
    }
    const TempFile tle("sky.tle", WithChecksums(kTwoLine));
    const auto nothing =
        RunVorn("", {}, Sydney({"--elements", tle.path(), "--satellite", "GALAXY 99"}));
    // A pick that matches no set is a wrong argument, not a shorter table.
    EXPECT_EQ(nothing.exitStatus, 2);
    EXPECT_EQ(
        nothing.err.rfind(
            "vorn: invalid argument 'GALAXY 99' for '--satellite': no geosynchronous object", 0),
        0u)
        << nothing.err;
    // Without element files a --satellite without "=" is no slot.
    const auto noFiles = RunVorn("", {},
                                 {"--site", "X", "--latitude", "1", "--longitude", "1",
                                  "--variation", "0", "--satellite", "INTELSAT 19"});
    EXPECT_EQ(noFiles.exitStatus, 2);
    EXPECT_EQ(noFiles.err.rfind("vorn: invalid argument 'INTELSAT 19' for '--satellite'", 0), 0u)
        << noFiles.err;
    const auto timeAlone = RunVorn("", {},
                                   {"--site", "X", "--latitude", "1", "--longitude", "1",
                                    "--variation", "0", "--time", "2025-01-02T00:00Z"});
    EXPECT_EQ(timeAlone.exitStatus, 2);
    EXPECT_EQ(timeAlone.err.rfind("vorn: option '--time' goes with '--elements'\n", 0), 0u)
        << timeAlone.err;
}

TEST(ElementRunsTest, SunOutagesFollowTheOrbitNotTheSlot) {
    // Two satellites over 100 W on New Year's Day 2027, one kept on the
    // equator and one inclined 5 degrees; beside them a fixed slot at the
    // same longitude. The inclined one meets the sun on other days, and the
    // kept one drifts through the year, so its autumn outages come at
    // another time of day than the slot's.
    const TempFile tle(
        "orbits.tle",
        WithChecksums("KEPT\n"
                      "1 90001U 26001A   27001.00000000  .00000000  00000-0  00000+0 0  9990\n"
                      "2 90001   0.0100 100.0000 0001000  90.0000 170.4000  1.00273791 10000\n"
                      "INCLINED\n"
                      "1 90002U 26001A   27001.00000000  .00000000  00000-0  00000+0 0  9990\n"
                      "2 90002   5.0000 100.0000 0001000  90.0000 170.4000  1.00273791 10000\n"));
    const auto run =
        RunVorn("", {},
                {"--site", "P", "--latitude", "40,30", "--longitude", "79,55", "--variation", "0",
                 "--elements", tle.path(), "--satellite", "SLOT=100", "--time", "2027-01-01T00:00Z",
                 "--sun-outages", "--format", "json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto table = nlohmann::json::parse(run.out);
    // Outage start times by satellite name, in the order of the table. An entry arises only with
    // its first outage, so the three entries asserted below also mean that no list is empty when
    // front() is called.
    std::map<std::string, std::vector<std::string>> starts;
    for (const auto& satellite : table["satellites"]) {
        for (const auto& outage : satellite["sun_outages"]) {
            starts[satellite["name"]].push_back(outage["start"]);
        }
    }
    // The time of day, as HH:MM, of the first outage in October: characters 11 to 15 of a start
    // such as 2027-10-12T18:34. A satellite with none gives an empty string, which fails the
    // comparison.
    const auto autumn = [&starts](const std::string& name) {
        for (const std::string& start : starts[name]) {
            if (start.starts_with("2027-10")) return start.substr(11, 5);
        }
        return std::string();
    };
    // Comes before the lookups by name, because operator[] would add an empty entry for a name
    // that is not there.
    ASSERT_EQ(starts.size(), 3u);
    // In spring the kept satellite still matches the slot to the day, while the inclined one
    // starts 12 days earlier. By autumn the kept one's outage comes 24 minutes after the slot's.
    EXPECT_EQ(starts["KEPT"].front().substr(0, 10), "2027-02-28");
    EXPECT_EQ(starts["SLOT"].front().substr(0, 10), "2027-02-28");
    EXPECT_EQ(starts["INCLINED"].front().substr(0, 10), "2027-02-16");
    EXPECT_EQ(autumn("SLOT"), "18:34");
    EXPECT_EQ(autumn("KEPT"), "18:58");
}

// The day's track of a satellite kept in its box, of inclined ones and of
// one whose azimuth crosses north (tests/data/make_geo_tracks.py), each with
// a fixed slot beside it: the same figures in JSON and CSV, within 0.01
// degree of the independent ones; the text table marks those that move more
// than 0.1 degree; the fixed slot has no track.
TEST(ElementRunsTest, TracksAgreeWithTheIndependentComputation) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/geo_tracks.csv");
    ASSERT_TRUE(in) << "tests/data/geo_tracks.csv";
    std::string line;
    std::getline(in, line);
    // Count the kinds of track met, so that the end of the test can tell whether the data
    // exercised each of them.
    int acrossNorth = 0, marked = 0, unmarked = 0;
    while (std::getline(in, line)) {
        const auto f = Split(line);
        ASSERT_EQ(f.size(), 11u);
        SCOPED_TRACE(f[0]);
        const TempFile file("track.tle", f[0] + "\n" + f[1] + "\n" + f[2] + "\n");
        // The same command for the three formats, differing in --format alone, so that the CSV and
        // the text can be checked against the JSON.
        const auto run = [&](const char* format) {
            return RunVorn("", {},
                           {"--site", "X", "--latitude", f[4], "--longitude",
                            f[5][0] == '-' ? f[5].substr(1) + "W" : f[5] + "E", "--variation", "0",
                            "--time", f[3], "--elements", file.path(), "--satellite",
                            f[1].substr(2, 5), "--satellite", "Fixed=160E", "--format", format});
        };
        const auto json = run("json");
        ASSERT_EQ(json.exitStatus, 0) << json.err;
        const auto satellites = nlohmann::json::parse(json.out).at("satellites");
        ASSERT_EQ(satellites.size(), 2u) << json.out;
        const auto& track = satellites[0].at("track");
        // The order must match the keys below, since the two arrays are walked with one index.
        const double expected[] = {std::stod(f[6]), std::stod(f[7]), std::stod(f[8]),
                                   std::stod(f[9]), std::stod(f[10])};
        const char* keys[] = {"elevation_min", "elevation_max", "azimuth_min", "azimuth_max",
                              "excursion"};
        for (int k = 0; k < 5; ++k) {
            // remainder matters for the two azimuths, which may lie on either side of north;
            // elevations and excursions pass through the same line.
            EXPECT_NEAR(std::remainder(track.at(keys[k]).get<double>() - expected[k], 360.0), 0,
                        0.01)
                << keys[k];
        }
        // The entry is present but null, which at() requires: a key left out would throw.
        EXPECT_TRUE(satellites[1].at("track").is_null()) << json.out;
        // A range that runs through north has its minimum above its maximum, for example from 350
        // to 10, and adds 1 here.
        acrossNorth += expected[2] > expected[3];

        const auto csv = run("csv");
        ASSERT_EQ(csv.exitStatus, 0) << csv.err;
        const auto rows = Split(csv.out, '\n');
        ASSERT_EQ(rows.size(), 3u) << csv.out;
        // Every field, the empty ones at the end too.
        const auto header = Split(rows[0]);
        // The added comma saves an empty last field from being dropped by Split: "x," alone gives
        // one field, "x,," gives two. A row ending in a filled field gains none.
        const auto row = Split(rows[1] + ",");
        const auto fixed = Split(rows[2] + ",");
        ASSERT_EQ(row.size(), header.size()) << rows[1];
        ASSERT_EQ(fixed.size(), header.size()) << rows[2];
        for (int k = 0; k < 5; ++k) {
            // Columns are found by their header, so the test does not depend on their position.
            const auto column =
                std::find(header.begin(), header.end(), std::string("track_") + keys[k]) -
                header.begin();
            // For a missing header find returns the end and the column equals the size; the fatal
            // check stops before that index is used.
            ASSERT_LT(column, static_cast<long>(header.size())) << keys[k] << " in " << rows[0];
            // Both formats come from the same run conditions and must carry the same digits, so no
            // tolerance beyond rounding is given.
            EXPECT_DOUBLE_EQ(std::stod(row[column]), track.at(keys[k]).get<double>()) << keys[k];
            EXPECT_EQ(fixed[column], "") << keys[k];
        }

        const auto text = run("text");
        ASSERT_EQ(text.exitStatus, 0) << text.err;
        const auto lines = Split(text.out, '\n');
        ASSERT_GE(lines.size(), 2u);
        // The last two lines of the text table are the satellite and then the fixed slot, in the
        // order of the arguments.
        const std::string& satellite = lines[lines.size() - 2];
        char excursion[16];
        // The expected mark is built from the JSON figure, so it must agree with what the program
        // itself printed to two decimals.
        std::snprintf(excursion, sizeof excursion, "%.2f", track.at("excursion").get<double>());
        const std::string mark = std::string("    moves ") + excursion;
        // Whether a mark is due is decided by the independent excursion, not by the program's own.
        if (expected[4] > 0.1) {
            ++marked;
            EXPECT_TRUE(satellite.ends_with(mark)) << satellite;
        } else {
            ++unmarked;
            EXPECT_EQ(satellite.find("moves"), std::string::npos) << satellite;
        }
        EXPECT_EQ(lines.back().find("moves"), std::string::npos) << lines.back();
    }
    // These floors make the test fail if the data file loses its track across north, its moving
    // satellites or its still one.
    EXPECT_GE(acrossNorth, 1);
    EXPECT_GE(marked, 2);
    EXPECT_GE(unmarked, 1);
}

}  // namespace
}  // namespace vorn
