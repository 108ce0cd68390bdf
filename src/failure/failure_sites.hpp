#pragma once
// The named places a failure report can point at. A failure's address is the
// location of its site in this table, never the file or line of the code, so
// the reports stay the same however the code around a statement changes.

#include <cstdint>

namespace vorn {

// Where a failure happened, as the report shows it: segment and offset.
struct FailureLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    friend bool operator==(const FailureLocation&, const FailureLocation&) = default;
};

enum class FailureSite : std::uint8_t {
    // The dialogue's questions (input that ends is reported at the question).
    LocationQuestion,
    LatitudeQuestion,
    LongitudeQuestion,
    VariationQuestion,
    PrintoutQuestion,
    QuestionText,  // the line above the latitude and longitude questions
    // Degrees plus minutes, in the dialogue and from the site options.
    LongitudeSum,
    LatitudeSum,
    LongitudeOptionSum,
    LatitudeOptionSum,
    // The colours of the screen.
    ScreenColours,
    // The look angles, one site per step.
    CentralAngleCosine,
    CentralAngle,
    NadirAngle,
    NadirDegrees,
    CentralDegrees,
    Elevation,
    AzimuthTerm,
    AzimuthDegrees,
    Azimuth,
    // The title banner.
    TitleLine,
    TitleRegion,
    TitleGap,
    TitleAuthor,
    TitleEnd,
    // The heading of the screen's table and of the printed report.
    HeadingLine,
    HeadingRegion,
    HeadingAuthor,
    HeadingGap,
    CityTab,
    CityLabel,
    CityName,
    CityEnd,
    LatitudeLine,
    LongitudeLine,
    ColumnsLine,
    RuleLine,
    HeadingEnd,
    // One row of the table: on the screen, on the printer.
    ScreenRow,
    PrinterRow,
    // The printed report's notes and the form feed.
    FirstNote,
    SecondNote,
    ThirdNote,
    FormFeed,
    // The printer's close, and every failure of a print command, whether it
    // is seen at a write or at the close: a command's ending belongs to the
    // print job as a whole, whenever it comes to light.
    PrinterClose,
};

// The location of a site; every site's is distinct and none is 0000:0000.
FailureLocation LocationOf(FailureSite site);

}  // namespace vorn
