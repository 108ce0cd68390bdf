/*
 * Writes the satellite report in blocks of lines (title, heading, rows, closing notes) to
 * whichever OutputSink it is given. The screen blocks are separate calls, while PrintReport runs
 * the printer's whole sequence and computes the look angles for each row. Screen and printer share
 * the heading and row helpers, and a FailureSite goes down with each write so that a failing sink
 * is reported at the statement concerned. The position on the line is kept by the sink, not here.
 */
#include "report/report_blocks.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/look_angles.hpp"
#include "report/fields.hpp"
#include "text/ascii_case.hpp"

namespace vorn {

namespace {

constexpr std::string_view kTitleLine =
    "Calculations for the Location of Geosynchronous KU Satellites over";
constexpr std::string_view kHeadingLine =
    "Calculations for the Location of Geosynchronous KU Satellite over";
constexpr std::string_view kRegion = "North America";
// The printed heading for other slots than the catalogue's, whose band and
// region are not known.
constexpr std::string_view kOtherSlotsLine =
    "Calculations for the Location of Geosynchronous Satellites";
constexpr std::string_view kAuthor = "by Brindlewhistle";
// The three labels are 18 characters long each, so after a tab to column 10 the city and both
// angles begin in column 28.
constexpr std::string_view kCityLabel = "for the city of   ";
constexpr std::string_view kLatitudeLabel = "At a Latitude of  ";
constexpr std::string_view kLongitudeLabel = "At a Longitude of ";
constexpr std::string_view kScreenColumns =
    "Satellite...........Sat Loc....Elev....Azimuth.....Polarity";
constexpr std::string_view kScreenRule =
    "-----------------------------------------------------------";
constexpr std::string_view kPrinterColumns = "Satellite...........Sat Loc....Elev....Azimuth";
constexpr std::string_view kPrinterRule = "----------------------------------------------";

// The three integer positions include the sign: -97.25 fills the field exactly, while -100.5 does
// not fit and comes out as %-100.50.
constexpr std::string_view kAngleFormat = "###.##";
// Both backslashes count towards the width; a longer name is cut to it, so the columns after it
// stay in place.
constexpr std::string_view kNameFormat = "\\                  \\";
constexpr std::string_view kSlotFormat = "###.#     ";
constexpr std::string_view kLookFormat = "###.##    ";
// An azimuth that is none, in the width of kLookFormat.
constexpr std::string_view kNoAzimuth = "     -    ";

// The helpers below are each one statement of their caller's.
void LineAt(OutputSink& sink, int column, std::string_view text, FailureSite where) {
    TabToColumn(sink, column, where);
    PrintText(sink, text, where);
    PrintLineEnd(sink, where);
}

void AngleLine(OutputSink& sink, std::string_view label, float degrees, FailureSite where) {
    TabToColumn(sink, 10, where);
    PrintText(sink, label, where);
    PrintFormatted(sink, kAngleFormat, std::array{degrees}, where);
    PrintLineEnd(sink, where);
}

// Both headings; only the column line and its rule differ, and the printed
// one for other slots says neither band nor region.
void Heading(OutputSink& sink, const Site& site, std::string_view columns, std::string_view rule,
             bool catalogue = true) {
    using enum FailureSite;
    if (catalogue) {
        LineAt(sink, 7, kHeadingLine, HeadingLine);
        LineAt(sink, 33, kRegion, HeadingRegion);
    } else {
        LineAt(sink, 12, kOtherSlotsLine, HeadingLine);
    }
    LineAt(sink, 31, kAuthor, HeadingAuthor);
    PrintLineEnd(sink, HeadingGap);
    TabToColumn(sink, 10, CityTab);
    PrintText(sink, kCityLabel, CityLabel);
    // A city that does not fit moves to a new line instead of being cut: on an 80-column sink,
    // with 27 columns already used, that happens beyond 53 characters.
    PrintText(sink, site.city, CityName);
    PrintLineEnd(sink, CityEnd);
    AngleLine(sink, kLatitudeLabel, site.latitude, LatitudeLine);
    AngleLine(sink, kLongitudeLabel, site.longitude, LongitudeLine);
    LineAt(sink, 1, columns, ColumnsLine);
    LineAt(sink, 1, rule, RuleLine);
    PrintLineEnd(sink, HeadingEnd);
}

void Row(OutputSink& sink, const CatalogueEntry& entry, const LookAngles& angles,
         FailureSite where) {
    PrintFormatted(sink, kNameFormat, entry.name, where);
    PrintFormatted(sink, kSlotFormat, std::array{entry.orbitLongitude}, where);
    // One field serves both values, since the format starts over for the second: 41.5 and 180.25
    // are written as 41.50 and 180.25, each in six positions followed by four blanks.
    PrintFormatted(sink, kLookFormat, std::array{angles.elevation, angles.azimuth}, where);
    PrintLineEnd(sink, where);
}

// Length, order, orbit longitude and exact name must all agree; a reordered or shortened catalogue
// gets the heading for other slots.
bool IsCatalogue(std::span<const CatalogueEntry> slots) {
    return std::ranges::equal(slots, Catalogue(), [](const auto& a, const auto& b) {
        return a.orbitLongitude == b.orbitLongitude && a.name == b.name;
    });
}

// A slot's name begins with the word, A to Z and a to z as one.
bool NamedFirst(std::span<const CatalogueEntry> slots, std::string_view word) {
    return std::ranges::any_of(slots, [word](const CatalogueEntry& slot) {
        const std::string_view name = slot.name;
        // Without a blank, find gives npos and the whole name is compared. SPACENET 1 matches
        // SPACENET, but ASCOT does not match ASC.
        return SameLettersIgnoringCase(name.substr(0, name.find(' ')), word);
    });
}

}  // namespace

void ShowTitle(OutputSink& screen) {
    using enum FailureSite;
    LineAt(screen, 7, kTitleLine, TitleLine);
    LineAt(screen, 33, kRegion, TitleRegion);
    PrintLineEnd(screen, TitleGap);
    LineAt(screen, 31, kAuthor, TitleAuthor);
    PrintLineEnd(screen, TitleEnd);
}

void ShowScreenHeading(OutputSink& screen, const Site& site) {
    Heading(screen, site, kScreenColumns, kScreenRule);
}

void ShowScreenRow(OutputSink& screen, const CatalogueEntry& entry, const LookAngles& angles) {
    Row(screen, entry, angles, FailureSite::ScreenRow);
}

void ShowScreenRowWithoutAzimuth(OutputSink& screen, const CatalogueEntry& entry, float elevation) {
    using enum FailureSite;
    PrintFormatted(screen, kNameFormat, entry.name, ScreenRow);
    PrintFormatted(screen, kSlotFormat, std::array{entry.orbitLongitude}, ScreenRow);
    // A single value leaves the sink just after the four blanks of kLookFormat, where kNoAzimuth
    // then fills the ten characters of the azimuth.
    PrintFormatted(screen, kLookFormat, std::array{elevation}, ScreenRow);
    PrintText(screen, kNoAzimuth, ScreenRow);
    PrintLineEnd(screen, ScreenRow);
}

void PrintPrinterHeading(OutputSink& printer, const Site& site,
                         std::span<const CatalogueEntry> slots) {
    Heading(printer, site, kPrinterColumns, kPrinterRule, IsCatalogue(slots));
}

void PrintPrinterRow(OutputSink& printer, const CatalogueEntry& entry, const LookAngles& angles) {
    Row(printer, entry, angles, FailureSite::PrinterRow);
}

void PrintPrinterNotes(OutputSink& printer, std::span<const CatalogueEntry> slots) {
    using enum FailureSite;
    // Compares the whole name, unlike the two notes below, so ANIK C2 does not bring out this
    // note.
    const bool anik = std::ranges::any_of(slots, [](const CatalogueEntry& slot) {
        return SameLettersIgnoringCase(slot.name, "ANIK C3");
    });
    if (anik) {
        LineAt(printer, 1, "Anik C3 uses Vert Recv for the West and Horiz Recv for the East",
               FirstNote);
    }
    if (NamedFirst(slots, "SPACENET")) {
        LineAt(printer, 1, "Spacenet satellites use only Horiz Recv (Vert Xmit)", SecondNote);
    }
    if (NamedFirst(slots, "ASC")) {
        LineAt(printer, 1, "ASC satellites use only Horiz Recv (Vert Xmit)", ThirdNote);
    }
    // Sent whichever notes were printed. The form feed is an ordinary text item here, so a line
    // end follows it.
    LineAt(printer, 1, "\f", FormFeed);
}

void PrintReport(OutputSink& printer, const Site& site, std::span<const CatalogueEntry> slots) {
    PrintPrinterHeading(printer, site, slots);
    for (const CatalogueEntry& entry : slots) {
        PrintPrinterRow(printer, entry, ComputeLookAngles(site, entry.orbitLongitude));
    }
    // Must come last, because the notes end with the form feed and a row printed later would
    // follow it. Without slots the report is only the heading and that form feed.
    PrintPrinterNotes(printer, slots);
}

}  // namespace vorn
