// Runs of the built program with --satellite slots, in every format and on
// the printer.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/catalogue.hpp"
#include "support/run_vorn.hpp"

namespace vorn {
namespace {

using test::ReadFile;
using test::RunVorn;
using test::TempPath;

// The site is 40.5 north and 79.92 west with a variation of 6.5; the options in more follow it on
// the command line.
std::vector<std::string> Pittsburgh(std::vector<std::string> more) {
    std::vector<std::string> args = {"--site",      "Pittsburgh", "--latitude",  "40,30",
                                     "--longitude", "79,55",      "--variation", "6.5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Without a format, to_chars writes the fewest digits that read back as the same float, so no
// longitude shifts on its way through the command line. It writes no terminating null, hence the
// string built from the two pointers.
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
        // The W suffix allows no minus sign, so this spelling needs every catalogue longitude to
        // be zero or more.
        slots.push_back(entry.name + "=" + Decimal(entry.orbitLongitude) + "W");
    }
    for (const char* format : {"text", "csv", "json"}) {
        // A fresh copy for each format, so that only one --format reaches the program.
        std::vector<std::string> given = slots;
        given.insert(given.end(), {"--format", format});
        const auto builtIn = RunVorn("", {}, Pittsburgh({"--format", format}));
        const auto options = RunVorn("", {}, Pittsburgh(given));
        ASSERT_EQ(builtIn.exitStatus, 0);
        EXPECT_EQ(options.exitStatus, 0) << options.err;
        EXPECT_EQ(options.out, builtIn.out) << format;
    }
}

// Two of the slots share a longitude with a built-in satellite, so their expected figures are
// taken from the built-in table; the Astra row is written out in full.
TEST(SatelliteOptionsTest, RunsListExactlyTheSlotsGivenOnTheScreenAndThePrinter) {
    const std::vector<std::string> slots = {"--satellite", "Galaxy 19=97W", "--satellite",
                                            "Astra=19.2E", "--satellite",   "Anik F1R=107.3"};
    std::vector<std::string> csv = slots;
    csv.insert(csv.end(), {"--format", "csv"});
    const auto table = RunVorn("", {}, Pittsburgh(csv));
    ASSERT_EQ(table.exitStatus, 0) << table.err;
    const auto builtIn = RunVorn("", {}, Pittsburgh({"--format", "csv"}));
    // The CSV counts longitude east as positive, so 97W appears as -97.00. Each prefix covers name
    // and longitude, and what follows depends on the position alone.
    const std::string sbs2 = "SBS-2,-97.00,";
    const std::string anikE2 = "ANIK E2,-107.30,";
    // Gives the rest of the row that begins with start, without its newline. The prefix must occur
    // in the built-in output, so a change to either catalogue entry's name or longitude has to be
    // made in the prefixes too.
    const auto rest = [&builtIn](const std::string& start) {
        const std::size_t at = builtIn.out.find(start) + start.size();
        return builtIn.out.substr(at, builtIn.out.find('\n', at) - at);
    };
    const std::string header = builtIn.out.substr(0, builtIn.out.find('\n') + 1);
    // Rows keep the order of the options. In the Astra row the magnetic azimuth is the true one
    // plus the variation, 84.05 + 6.5 = 90.55, and the variation itself is listed with its sign
    // turned, as -6.50.
    EXPECT_EQ(table.out,
              header + "Galaxy 19,-97.00," + rest(sbs2) + "\n" +
                  "Astra,19.20,-15.30,84.05,90.55,-49.14,Pittsburgh,40.50,-79.92,-6.50\n" +
                  "Anik F1R,-107.30," + rest(anikE2) + "\n");

    const std::string printer = TempPath("slots.prn");
    // Clears a report left by an earlier run, so that what is read below comes from this one.
    std::remove(printer.c_str());
    std::vector<std::string> printed = slots;
    printed.push_back("--print");
    const auto run = RunVorn("", {{"VORN_PRINTER", printer}}, Pittsburgh(printed));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string report = ReadFile(printer);
    std::remove(printer.c_str());
    // Neither the catalogue's band and region nor its satellites' notes.
    EXPECT_EQ(
        report.rfind("           Calculations for the Location of Geosynchronous Satellites\r\n"
                     "                              by Brindlewhistle\r\n",
                     0),
        0u)
        << report;
    // The report counts west as positive, so Astra is -19.2 here and 19.20 in the CSV. Its last
    // column is the magnetic azimuth.
    EXPECT_TRUE(
        report.ends_with("\r\nGalaxy 19            97.0      39.97    211.82    \r\n"
                         "Astra               -19.2     -15.30     90.55    \r\n"
                         "Anik F1R            107.3      35.39    225.07    \r\n\f\r\n"))
        << report;
    EXPECT_EQ(report.find("SBS-"), std::string::npos);

    // X is no hemisphere letter. Status 2 with empty standard output shows that the value is
    // refused before any of the table is written.
    const auto bad = RunVorn("", {}, Pittsburgh({"--satellite", "Galaxy 19=97X"}));
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("vorn: invalid argument 'Galaxy 19=97X' for '--satellite': ", 0), 0u);
}

}  // namespace
}  // namespace vorn
