// The propagator against the verification set that comes with the revised
// Spacetrack Report No. 3: its element sets (SGP4-VER.TLE, each second line
// followed by the start, stop and step in minutes) and the reference
// program's positions and velocities (tcppver.out), both as Debian's
// python3-sgp4 ships them. Every position within 1 mm; the cases made to fail
// fail where the reference stops, with its error.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4.hpp"
#include "orbit/two_line_sets.hpp"

namespace vorn::orbit {
namespace {

struct Case {
    std::string line1, line2;
    std::string catalogue;
};

struct Row {
    double minutes;
    double r[3], v[3];
};

std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Case> ReadCases() {
    std::istringstream in(ReadFile("SGP4-VER.TLE"));
    std::vector<Case> cases;
    std::string line, previous;
    while (std::getline(in, line)) {
        if (line.rfind("2 ", 0) == 0 && previous.rfind("1 ", 0) == 0) {
            cases.push_back({previous.substr(0, 69), line, line.substr(2, 5)});
        }
        previous = line;
    }
    return cases;
}

// The reference's rows, case by case in the order of the element sets.
std::vector<std::vector<Row>> ReadReference() {
    std::istringstream in(ReadFile("tcppver.out"));
    std::vector<std::vector<Row>> sections;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            sections.emplace_back();
            continue;
        }
        std::istringstream fields(line);
        Row row{};
        if (fields >> row.minutes >> row.r[0] >> row.r[1] >> row.r[2] >> row.v[0] >> row.v[1] >>
            row.v[2]) {
            sections.back().push_back(row);
        }
    }
    return sections;
}

// The cases made to end in an error: the time of the first step the
// reference leaves out, and its error code (the reference prints its last
// good state once more for 33334, whose first step already fails).
struct Failing {
    double minutes;
    Sgp4Error error;
};
const std::map<std::string, Failing> kFailing = {
    {"22312", {494.2028672, Sgp4Error::MeanEccentricity}},
    {"28350", {1560, Sgp4Error::MeanEccentricity}},
    {"28872", {55, Sgp4Error::Decayed}},
    {"29141", {440, Sgp4Error::Decayed}},
    {"33333", {25, Sgp4Error::SemiLatusRectum}},
    {"33334", {0, Sgp4Error::PerturbedEccentricity}},
};
// The second case of 20413 starts 1844000 minutes out and decays on the way.
const Failing kLate20413 = {1844345, Sgp4Error::Decayed};

// The three cases with wrong checksums, given their right ones.
std::string WithChecksum(std::string line) {
    line[68] = static_cast<char>('0' + TwoLineChecksum(line));
    return line;
}

TEST(Sgp4VerificationTest, EveryCaseMatchesTheReferenceWithinAMillimetre) {
    const auto cases = ReadCases();
    const auto reference = ReadReference();
    ASSERT_EQ(cases.size(), 33u);
    ASSERT_EQ(reference.size(), cases.size());
    int rows = 0;
    int seen20413 = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& test = cases[c];
        SCOPED_TRACE("case " + test.catalogue);
        std::string line2 = test.line2.substr(0, 69);
        std::string line1 = test.line1;
        const bool badChecksums =
            test.catalogue == "33333" || test.catalogue == "33334" || test.catalogue == "33335";
        if (badChecksums) {
            EXPECT_THROW(ReadTwoLineSets(line1 + "\n" + line2 + "\n", "SGP4-VER.TLE"),
                         ElementsError);
            line1 = WithChecksum(line1);
            line2 = WithChecksum(line2);
        }
        const auto sets = ReadTwoLineSets(line1 + "\n" + line2 + "\n", "SGP4-VER.TLE");
        ASSERT_EQ(sets.size(), 1u);
        Sgp4 propagator(sets[0]);

        std::optional<Failing> failing;
        if (auto f = kFailing.find(test.catalogue); f != kFailing.end()) failing = f->second;
        if (test.catalogue == "20413" && seen20413++ == 1) failing = kLate20413;

        for (const Row& row : reference[c]) {
            if (failing && row.minutes >= failing->minutes) break;
            const StateVector state = propagator.At(row.minutes);
            ASSERT_EQ(state.error, Sgp4Error::None) << "at " << row.minutes;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(state.position[i], row.r[i], 1e-6) << "at " << row.minutes;
                EXPECT_NEAR(state.velocity[i], row.v[i], 1e-9) << "at " << row.minutes;
            }
            ++rows;
        }
        std::istringstream times(test.line2.substr(69));
        double start = 0, stop = 0, step = 0;
        times >> start >> stop >> step;
        if (failing) {
            EXPECT_EQ(propagator.At(failing->minutes).error, failing->error);
        } else {
            EXPECT_DOUBLE_EQ(reference[c].back().minutes, stop);
        }
    }
    EXPECT_GT(rows, 500);
}

}  // namespace
}  // namespace vorn::orbit

namespace vorn::orbit {
namespace {

// Elements the readers take but no real orbit has: a drag term of 1e97
// gives no finite position, which is an error, never a NaN passed on.
TEST(Sgp4Test, NoFinitePositionIsAnError) {
    ElementSet set;
    set.meanMotion = 10.84869164;
    set.eccentricity = 0.1845686;
    set.inclination = 34.2443;
    set.bstar = -1e97;
    Sgp4 propagator(set);
    EXPECT_EQ(propagator.At(0).error, Sgp4Error::NotFinite);
    EXPECT_EQ(propagator.InitialError(), Sgp4Error::NotFinite);
    set.bstar = 0;
    EXPECT_EQ(Sgp4(set).At(1440).error, Sgp4Error::None);
}

}  // namespace
}  // namespace vorn::orbit
