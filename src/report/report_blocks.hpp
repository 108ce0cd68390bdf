#pragma once
// The report, block by block: the title banner and the table of the screen,
// and the heading, rows and notes of the printed report. Each block writes
// complete lines to the sink it is given.

#include <span>

#include "engine/catalogue.hpp"
#include "engine/site.hpp"
#include "report/output_sink.hpp"

namespace vorn {

void ShowTitle(OutputSink& screen);
void ShowScreenHeading(OutputSink& screen, const Site& site);
void ShowScreenRow(OutputSink& screen, const CatalogueEntry& entry, const LookAngles& angles);
// The same row for a satellite straight up or down, which has no azimuth:
// "-" at the right of the azimuth's field.
void ShowScreenRowWithoutAzimuth(OutputSink& screen, const CatalogueEntry& entry, float elevation);

// The printed heading: for other slots than the catalogue's, a first line
// that names neither the catalogue's band nor its region, and no region line.
void PrintPrinterHeading(OutputSink& printer, const Site& site,
                         std::span<const CatalogueEntry> slots = Catalogue());
// The same characters as ShowScreenRow.
void PrintPrinterRow(OutputSink& printer, const CatalogueEntry& entry, const LookAngles& angles);
// The polarisation notes of the satellites among the slots (Anik C3, the
// Spacenet ones, the ASC ones, each told by its name, A to Z and a to z as
// one) and the form feed that ejects the page.
void PrintPrinterNotes(OutputSink& printer, std::span<const CatalogueEntry> slots = Catalogue());

// The whole printed report for the site: heading, a row for each slot (the
// 21 of the catalogue unless the command line gives others) computed anew
// rather than taken from the screen, the notes and the form feed. The
// dialogue's "Y" and the command line's --print both print through here.
void PrintReport(OutputSink& printer, const Site& site,
                 std::span<const CatalogueEntry> slots = Catalogue());

}  // namespace vorn
