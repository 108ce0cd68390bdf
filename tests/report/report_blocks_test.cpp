/*
 * Checks the report's wording and layout byte for byte. The report functions write into an
 * OutputSink, and a RecordingSink keeps the text, which is compared with literals pieced together
 * from Blanks and HeadingTop. Screen and printer variants run on separate sinks, so text from one
 * can't leak into the other. The last test uses a sink that fails at a chosen byte instead, and
 * reads from the resulting RunEnding which statement was printing.
 */
#include "report/report_blocks.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "failure/failure.hpp"
#include "engine/look_angles.hpp"
#include "report/recording_sink.hpp"
#include "support/pittsburgh.hpp"

namespace vorn {
namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The title differs from the later headings in two ways: it says "Satellites" in the plural, and
// it has a blank line before the "by" line as well as after it.
TEST(ReportBlocksTest, Title) {
    RecordingSink screen;
    ShowTitle(screen);
    EXPECT_EQ(screen.Text(),
              Blanks(6) + "Calculations for the Location of Geosynchronous KU Satellites over\n" +
                  Blanks(32) + "North America\n" + "\n" + Blanks(30) + "by Brindlewhistle\n" +
                  "\n");
}

// The seven heading lines that screen and printer share when the city fits on its label's line.
// The city line is passed in because a long name turns it into two lines; it must bring its own
// line end.
std::string HeadingTop(const std::string& cityLine) {
    return Blanks(6) + "Calculations for the Location of Geosynchronous KU Satellite over\n" +
           Blanks(32) + "North America\n" + Blanks(30) + "by Brindlewhistle\n" + "\n" + cityLine +
           Blanks(9) + "At a Latitude of   40.50\n" + Blanks(9) + "At a Longitude of  79.92\n";
}

// Only the column titles and the rule below them differ: the screen has a Polarity column and the
// printer does not. The rule is as long as its titles, 59 and 46 characters.
TEST(ReportBlocksTest, ScreenAndPrinterHeadings) {
    const std::string city = Blanks(9) + "for the city of   Pittsburgh\n";
    RecordingSink screen;
    ShowScreenHeading(screen, Pittsburgh());
    EXPECT_EQ(screen.Text(), HeadingTop(city) +
                                 "Satellite...........Sat Loc....Elev....Azimuth.....Polarity\n" +
                                 std::string(59, '-') + "\n\n");
    RecordingSink printer;
    PrintPrinterHeading(printer, Pittsburgh());
    EXPECT_EQ(printer.Text(), HeadingTop(city) +
                                  "Satellite...........Sat Loc....Elev....Azimuth\n" +
                                  std::string(46, '-') + "\n\n");
}

TEST(ReportBlocksTest, LongCityNamesMoveToTheirOwnLine) {
    // The label takes 9 + 18 = 27 columns, so on a sink 80 wide a name of 53 characters just fits
    // (27 + 53 = 80) and one of 54 moves down.
    const std::string label = Blanks(9) + "for the city of   ";
    // 85 is longer than a whole line. The name is still expected in one piece, since the report
    // adds no break inside it.
    for (const std::size_t length : {53u, 54u, 85u}) {
        Site site = Pittsburgh();
        site.city = std::string(length, 'N');
        RecordingSink screen;
        ShowScreenHeading(screen, site);
        const std::string cityLine =
            length <= 53 ? label + site.city + "\n" : label + "\n" + site.city + "\n";
        // Only the top is compared, cut to the expected length; the column titles after it are
        // covered by the test above.
        EXPECT_EQ(screen.Text().substr(0, HeadingTop(cityLine).size()), HeadingTop(cityLine))
            << length;
    }
}

// The angles are handed in rather than computed, so this checks formatting alone. Screen and
// printer rows must come out identical.
TEST(ReportBlocksTest, RowsFromTheFormattingExample) {
    const CatalogueEntry sbs4{77.0f, "SBS-4"};
    struct Case {
        float elevation;
        std::string expected;
    };
    const Case cases[] = {
        {43.074738f, "SBS-4" + Blanks(15) + " 77.0" + Blanks(5) + " 43.07" + Blanks(4) + "190.99" +
                         Blanks(4) + "\n"},
        // The overflowing elevation pushes the rest of the row two places right.
        {-100.5f, "SBS-4" + Blanks(15) + " 77.0" + Blanks(5) + "%-100.50" + Blanks(4) + "190.99" +
                      Blanks(4) + "\n"},
    };
    for (const Case& c : cases) {
        const LookAngles angles{c.elevation, 190.98569f};
        RecordingSink screen;
        ShowScreenRow(screen, sbs4, angles);
        RecordingSink printer;
        PrintPrinterRow(printer, sbs4, angles);
        EXPECT_EQ(screen.Text(), c.expected);
        EXPECT_EQ(printer.Text(), c.expected);
    }
    // Name 20, longitude 5, gap 5, elevation 6, gap 4, azimuth 6, gap 4: 50 in all. The
    // overflowing row is 53, because "%-100.50" takes 8 places instead of 6.
    EXPECT_EQ(cases[0].expected.size(), 51u);  // 50 characters and the line end
}

// Runs the catalogue through ComputeLookAngles and the row formatter together. Comparing one
// joined string also fixes the number of rows and their order, so a change to the catalogue must
// be matched here.
TEST(ReportBlocksTest, PittsburghTable) {
    const char* const expected[] = {
        "SPACENET 2           69.0      41.83    169.96    ",
        "SBS-4                77.0      43.07    182.01    ",
        "SATCOM (RCA) K2      81.0      43.16    188.17    ",
        "SATCOM (RCA) K1      85.0      42.88    194.30    ",
        "SPACENET 3           87.0      42.60    197.33    ",
        "GALAXY 7             91.0      41.79    203.28    ",
        "GSTAR 3              93.0      41.27    206.19    ",
        "SBS-3                95.0      40.66    209.04    ",
        "SBS-2                97.0      39.97    211.82    ",
        "SBS-6                99.0      39.22    214.54    ",
        "SPACENET 4          101.0      38.39    217.19    ",
        "GSTAR 1             103.0      37.50    219.77    ",
        "GSTAR 4             105.0      36.55    222.28    ",
        "ANIK E2             107.3      35.39    225.07    ",
        "ANIK E1             111.1      33.33    229.48    ",
        "MORELOS 1           113.5      31.94    232.13    ",
        "ANIK C3             114.9      31.10    233.64    ",
        "MORELOS 2           116.8      29.93    235.62    ",
        "SBS-5               123.0      25.92    241.72    ",
        "GSTAR 2             125.0      24.57    243.57    ",
        "ASC 1               128.0      22.50    246.26    ",
    };
    std::string table;
    for (const char* row : expected) table += std::string(row) + "\n";
    RecordingSink screen;
    for (const CatalogueEntry& entry : Catalogue()) {
        ShowScreenRow(screen, entry, ComputeLookAngles(Pittsburgh(), entry.orbitLongitude));
    }
    EXPECT_EQ(screen.Text(), table);
}

TEST(ReportBlocksTest, NotesEndWithTheFormFeed) {
    RecordingSink printer;
    PrintPrinterNotes(printer);
    EXPECT_EQ(printer.Text(),
              "Anik C3 uses Vert Recv for the West and Horiz Recv for the East\n"
              "Spacenet satellites use only Horiz Recv (Vert Xmit)\n"
              "ASC satellites use only Horiz Recv (Vert Xmit)\n"
              "\f\n");
}

// The printed report says the catalogue's band and region only for the
// catalogue, and gives a satellite's note only when it is listed (by its
// name's first word, A to Z and a to z as one; Anik C3 by its whole name).
TEST(ReportBlocksTest, PrintedReportForOtherSlotsSaysOnlyWhatHoldsForThem) {
    const std::string anik = "Anik C3 uses Vert Recv for the West and Horiz Recv for the East\n";
    const std::string spacenet = "Spacenet satellites use only Horiz Recv (Vert Xmit)\n";
    const std::string asc = "ASC satellites use only Horiz Recv (Vert Xmit)\n";
    // The iterators come from two calls to Catalogue(), so both calls must refer to the same
    // stored entries.
    const std::vector<CatalogueEntry> catalogue(Catalogue().begin(), Catalogue().end());
    // The last entry is ASC 1, the only one of its family, so dropping it also drops the ASC note.
    const std::vector<CatalogueEntry> withoutAsc(catalogue.begin(), catalogue.end() - 1);
    std::vector<CatalogueEntry> moved = catalogue;
    // Moves SATCOM (RCA) K1 from 85.0 to 85.1. The names are unchanged, so the notes stay, but the
    // list no longer counts as the catalogue and the general heading is due.
    moved[3].orbitLongitude += 0.1f;
    const struct {
        const char* what;
        std::vector<CatalogueEntry> slots;
        bool catalogue;
        // The notes keep a fixed order whatever the order of the slots: SPACENET 2 opens the
        // catalogue, yet the Anik note comes first.
        std::string notes;
    } cases[] = {
        {"the catalogue's slots", catalogue, true, anik + spacenet + asc},
        {"all but ASC 1", withoutAsc, false, anik + spacenet},
        {"one slot moved", moved, false, anik + spacenet + asc},
        {"none of theirs", {{97.0f, "Galaxy 19"}, {-19.2f, "Astra 1KR"}}, false, ""},
        {"no slot", {}, false, ""},
        {"Anik C3 in lower case", {{114.9f, "anik c3"}}, false, anik},
        {"other Aniks", {{107.3f, "ANIK E2"}, {111.1f, "Anik C3R"}}, false, ""},
        {"families", {{87.0f, "Spacenet 3R"}, {128.0f, "asc 2"}}, false, spacenet + asc},
        {"first words only",
         {{1.0f, "SPACENETWORK"}, {2.0f, "ASCENT"}, {3.0f, "Old ASC 1"}},
         false,
         ""},
    };
    // For other slots the "by" line follows the title directly, with no "North America" line
    // between them.
    const std::string rest =
        Blanks(30) + "by Brindlewhistle\n" + "\n" + Blanks(9) + "for the city of   Pittsburgh\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink printer;
        PrintReport(printer, Pittsburgh(), c.slots);
        const std::string text = printer.Text();
        const std::string top =
            c.catalogue ? HeadingTop(Blanks(9) + "for the city of   Pittsburgh\n")
                        : Blanks(11) +
                              "Calculations for the Location of Geosynchronous Satellites\n" + rest;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind(top, 0), 0u) << text;
        // A row ends in four blanks, and with no slots the rule and its blank line come last.
        // Anchoring the notes to that ending means an unexpected note fails the test too, even
        // where c.notes is empty.
        const std::string end =
            (c.slots.empty() ? std::string(46, '-') + "\n\n" : "    \n") + c.notes + "\f\n";
        EXPECT_TRUE(text.ends_with(end)) << text;
    }
}

// A printer that runs out of paper at byte failAt (a line end is one byte).
class PaperOutSink final : public OutputSink {
public:
    explicit PaperOutSink(int failAt) : failAt_(failAt) {}
    int Column() const override { return column_; }
    int Width() const override { return 80; }
    // Take comes first, so a byte that fails is not counted in the column.
    void PutChar(unsigned char) override {
        Take();
        ++column_;
    }
    void PutLineEnd() override {
        Take();
        column_ = 0;
        // Reached only if the line end went through; a failure at a line end therefore still
        // belongs to the line it would have closed.
        ++line_;
    }
    int Line() const { return line_; }

private:
    void Take() {
        // Counts from zero: failAt 0 fails on the very first byte. The counter moves on even when
        // the byte fails, so a sink fails once only and each attempt needs a new one.
        if (sent_++ == failAt_) FailRun(FailureCode::OutOfPaper);
    }
    int failAt_;
    int sent_ = 0;
    int column_ = 0;
    int line_ = 0;
};

// A printer failure is reported at the report's statement that was printing,
// not inside the printer: lines of one statement share a location, lines of
// different statements do not.
TEST(ReportBlocksTest, PrinterFailureNamesThePrintingStatement) {
    const Site site = Pittsburgh();
    std::map<int, std::set<std::pair<int, int>>> byLine;  // line -> locations seen
    // Prints the same report again and again, failing one byte later each time, until a pass gets
    // through whole. Each byte of the report is thus the failing one exactly once.
    for (int failAt = 0;; ++failAt) {
        PaperOutSink printer(failAt);
        try {
            PrintPrinterHeading(printer, site);
            for (int i = 0; i < 2; ++i) {
                const CatalogueEntry& entry = Catalogue()[static_cast<std::size_t>(i)];
                PrintPrinterRow(printer, entry, ComputeLookAngles(site, entry.orbitLongitude));
            }
            PrintPrinterNotes(printer);
            break;  // every byte went through
        } catch (const RunEnding& ending) {
            ASSERT_EQ(ending.code, FailureCode::OutOfPaper);
            // A set keeps one entry however many bytes of a line fail at the same location, so
            // size 1 means the whole line, its end included, belongs to one statement.
            byLine[printer.Line()].insert({ending.where.segment, ending.where.offset});
        }
    }
    // heading: 10 lines; rows: lines 10 and 11; notes: 12 to 14; form feed: 15
    ASSERT_EQ(byLine.size(), 16u);
    EXPECT_EQ(byLine[10].size(), 1u);
    EXPECT_EQ(byLine[10], byLine[11]) << "two rows, one statement";
    std::set<std::pair<int, int>> notes;
    for (int line : {12, 13, 14, 15}) {
        // Must stop the test on failure, since the next line dereferences begin(), which an empty
        // set does not allow.
        ASSERT_EQ(byLine[line].size(), 1u) << line;
        notes.insert(*byLine[line].begin());
    }
    // Four lines leave four entries only if no two share a location.
    EXPECT_EQ(notes.size(), 4u) << "each note line is a statement of its own";
    EXPECT_FALSE(notes.count(*byLine[10].begin()));
    EXPECT_NE(byLine[0], byLine[1]);
}

}  // namespace
}  // namespace vorn
