#include "report/report_blocks.hpp"

#include <array>
#include <string_view>

#include "report/fields.hpp"

namespace vorn {

namespace {

constexpr std::string_view kTitleLine =
    "Calculations for the Location of Geosynchronous KU Satellites over";
constexpr std::string_view kHeadingLine =
    "Calculations for the Location of Geosynchronous KU Satellite over";
constexpr std::string_view kRegion = "North America";
constexpr std::string_view kAuthor = "by Brindlewhistle";
constexpr std::string_view kCityLabel = "for the city of   ";
constexpr std::string_view kLatitudeLabel = "At a Latitude of  ";
constexpr std::string_view kLongitudeLabel = "At a Longitude of ";
constexpr std::string_view kScreenColumns =
    "Satellite...........Sat Loc....Elev....Azimuth.....Polarity";
constexpr std::string_view kScreenRule =
    "-----------------------------------------------------------";
constexpr std::string_view kPrinterColumns = "Satellite...........Sat Loc....Elev....Azimuth";
constexpr std::string_view kPrinterRule = "----------------------------------------------";

constexpr std::string_view kAngleFormat = "###.##";
constexpr std::string_view kNameFormat = "\\                  \\";
constexpr std::string_view kSlotFormat = "###.#     ";
constexpr std::string_view kLookFormat = "###.##    ";

void LineAt(OutputSink& sink, int column, std::string_view text) {
    TabToColumn(sink, column);
    PrintText(sink, text);
    sink.PutLineEnd();
}

void AngleLine(OutputSink& sink, std::string_view label, float degrees) {
    TabToColumn(sink, 10);
    PrintText(sink, label);
    PrintFormatted(sink, kAngleFormat, std::array{degrees});
    sink.PutLineEnd();
}

// Both headings; only the column line and its rule differ.
void Heading(OutputSink& sink, const Site& site, std::string_view columns, std::string_view rule) {
    LineAt(sink, 7, kHeadingLine);
    LineAt(sink, 33, kRegion);
    LineAt(sink, 31, kAuthor);
    sink.PutLineEnd();
    TabToColumn(sink, 10);
    PrintText(sink, kCityLabel);
    PrintText(sink, site.city);
    sink.PutLineEnd();
    AngleLine(sink, kLatitudeLabel, site.latitude);
    AngleLine(sink, kLongitudeLabel, site.longitude);
    PrintText(sink, columns);
    sink.PutLineEnd();
    PrintText(sink, rule);
    sink.PutLineEnd();
    sink.PutLineEnd();
}

void Row(OutputSink& sink, const CatalogueEntry& entry, const LookAngles& angles) {
    PrintFormatted(sink, kNameFormat, entry.name);
    PrintFormatted(sink, kSlotFormat, std::array{entry.orbitLongitude});
    PrintFormatted(sink, kLookFormat, std::array{angles.elevation, angles.azimuth});
    sink.PutLineEnd();
}

}  // namespace

void ShowTitle(OutputSink& screen) {
    LineAt(screen, 7, kTitleLine);
    LineAt(screen, 33, kRegion);
    screen.PutLineEnd();
    LineAt(screen, 31, kAuthor);
    screen.PutLineEnd();
}

void ShowScreenHeading(OutputSink& screen, const Site& site) {
    Heading(screen, site, kScreenColumns, kScreenRule);
}

void ShowScreenRow(OutputSink& screen, const CatalogueEntry& entry, const LookAngles& angles) {
    Row(screen, entry, angles);
}

void PrintPrinterHeading(OutputSink& printer, const Site& site) {
    Heading(printer, site, kPrinterColumns, kPrinterRule);
}

void PrintPrinterRow(OutputSink& printer, const CatalogueEntry& entry, const LookAngles& angles) {
    Row(printer, entry, angles);
}

void PrintPrinterNotes(OutputSink& printer) {
    PrintText(printer, "Anik C3 uses Vert Recv for the West and Horiz Recv for the East");
    printer.PutLineEnd();
    PrintText(printer, "Spacenet satellites use only Horiz Recv (Vert Xmit)");
    printer.PutLineEnd();
    PrintText(printer, "ASC satellites use only Horiz Recv (Vert Xmit)");
    printer.PutLineEnd();
    PrintText(printer, "\f");
    printer.PutLineEnd();
}

}  // namespace vorn
