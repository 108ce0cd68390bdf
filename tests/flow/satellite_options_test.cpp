// The slots of --satellite: how the values are read, and runs of the built
// program with them in every format and on the printer.

#include "flow/satellite_options.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunVorn;
using test::TempPath;

TEST(SatelliteOptionsTest, NamesAndLongitudesInTheOrderGiven) {
    const auto read = ReadSatelliteOptions({"Galaxy 19=97W", "Astra 1KR=19.2E", "a=b=-61.5",
                                            "T=107.3", "U=0.5w", "V=360", "W=0E", "X=.5e"});
    ASSERT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(read))
        << std::get<SiteOptionError>(read).text;
    const auto& slots = std::get<std::vector<CatalogueEntry>>(read);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Galaxy 19", 97.0f}, {"Astra 1KR", -19.2f}, {"a=b", -61.5f}, {"T", 107.3f},
        {"U", 0.5f},          {"V", 360.0f},         {"W", 0.0f},     {"X", -0.5f}};
    ASSERT_EQ(slots.size(), expected.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].name, expected[i].first);
        EXPECT_EQ(slots[i].orbitLongitude, expected[i].second) << slots[i].name;
    }
    EXPECT_FALSE(std::signbit(slots[6].orbitLongitude)) << "0E is no negative zero";

    const auto builtIn = ReadSatelliteOptions({});
    const auto& catalogue = std::get<std::vector<CatalogueEntry>>(builtIn);
    ASSERT_EQ(catalogue.size(), Catalogue().size());
    EXPECT_EQ(catalogue.front().name, Catalogue().front().name);
}

TEST(SatelliteOptionsTest, ABadValueIsNamedWithWhatIsWrong) {
    const std::string longitude =
        "a longitude in degrees west wanted, or with W or E (97, -19.2, 97W, 19.2E), at most 360";
    const struct {
        const char* value;
        std::string why;
    } cases[] = {
        {"Galaxy 19", "NAME=LONGITUDE wanted (\"Galaxy 19=97W\")"},
        {"=97", "a name before '=' wanted"},
        {"A\fB=97", "a name without control characters wanted"},
        {"A\x7f=97", "a name without control characters wanted"},
        {"X=", longitude},
        {"X=W", longitude},
        {"X=-97W", longitude},
        {"X=+97W", longitude},
        {"X=97WE", longitude},
        {"X=97 W", longitude},
        {"X=1e2", longitude},
        {"X=9.7.1", longitude},
        {"X=360.5", longitude},
        {"X=-361", longitude},
        {"X=0x61", longitude},
    };
    for (const auto& c : cases) {
        const auto read = ReadSatelliteOptions({"Good=97", c.value});
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.value;
        EXPECT_EQ(std::get<SiteOptionError>(read).text,
                  "invalid argument '" + std::string(c.value) + "' for '--satellite': " + c.why);
    }
    const auto longName = ReadSatelliteOptions({std::string(256, 'n') + "=97"});
    EXPECT_TRUE(std::holds_alternative<SiteOptionError>(longName));
    EXPECT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(
        ReadSatelliteOptions({std::string(255, 'n') + "=97"})));
}

std::vector<std::string> Pittsburgh(std::vector<std::string> more) {
    std::vector<std::string> args = {"--site",      "Pittsburgh", "--latitude",  "40,30",
                                     "--longitude", "79,55",      "--variation", "6.5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string Decimal(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The whole catalogue given as --satellite values (each longitude as its
// shortest decimal) gives the built-in table byte for byte in every format:
// the slots go through the same geometry.
TEST(SatelliteOptionsTest, TheCatalogueGivenAsOptionsIsTheBuiltInTable) {
    std::vector<std::string> slots;
    for (const CatalogueEntry& entry : Catalogue()) {
        slots.push_back("--satellite");
        slots.push_back(entry.name + "=" + Decimal(entry.orbitLongitude) + "W");
    }
    for (const char* format : {"text", "csv", "json"}) {
        std::vector<std::string> given = slots;
        given.insert(given.end(), {"--format", format});
        const auto builtIn = RunVorn("", {}, Pittsburgh({"--format", format}));
        const auto options = RunVorn("", {}, Pittsburgh(given));
        ASSERT_EQ(builtIn.exitStatus, 0);
        EXPECT_EQ(options.exitStatus, 0) << options.err;
        EXPECT_EQ(options.out, builtIn.out) << format;
    }
}

TEST(SatelliteOptionsTest, RunsListExactlyTheSlotsGivenOnTheScreenAndThePrinter) {
    const std::vector<std::string> slots = {"--satellite", "Galaxy 19=97W", "--satellite",
                                            "Astra=19.2E", "--satellite",   "Anik F1R=107.3"};
    std::vector<std::string> csv = slots;
    csv.insert(csv.end(), {"--format", "csv"});
    const auto table = RunVorn("", {}, Pittsburgh(csv));
    ASSERT_EQ(table.exitStatus, 0) << table.err;
    const auto builtIn = RunVorn("", {}, Pittsburgh({"--format", "csv"}));
    const std::string sbs2 = "SBS-2,97.00,";
    const std::string anikE2 = "ANIK E2,107.30,";
    const auto rest = [&builtIn](const std::string& start) {
        const std::size_t at = builtIn.out.find(start) + start.size();
        return builtIn.out.substr(at, builtIn.out.find('\n', at) - at);
    };
    EXPECT_EQ(table.out,
              "name,orbit_longitude,elevation,azimuth,skew\n"
              "Galaxy 19,97.00," +
                  rest(sbs2) +
                  "\n"
                  "Astra,-19.20,-15.30,270.55,-48.84\n"
                  "Anik F1R,107.30," +
                  rest(anikE2) + "\n");

    const std::string printer = TempPath("slots.prn");
    std::remove(printer.c_str());
    std::vector<std::string> printed = slots;
    printed.push_back("--print");
    const auto run = RunVorn("", {{"VORN_PRINTER", printer}}, Pittsburgh(printed));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string report = ReadFile(printer);
    std::remove(printer.c_str());
    EXPECT_NE(report.find("\r\nGalaxy 19            97.0      39.97    211.82    \r\n"
                          "Astra               -19.2     -15.30    270.55    \r\n"
                          "Anik F1R            107.3      35.39    225.07    \r\nAnik C3 uses"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("SBS-"), std::string::npos);

    const auto bad = RunVorn("", {}, Pittsburgh({"--satellite", "Galaxy 19=97X"}));
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("vorn: invalid argument 'Galaxy 19=97X' for '--satellite': ", 0), 0u);
}

}  // namespace
}  // namespace vorn
