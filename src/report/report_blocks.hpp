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

void PrintPrinterHeading(OutputSink& printer, const Site& site);
// The same characters as ShowScreenRow.
void PrintPrinterRow(OutputSink& printer, const CatalogueEntry& entry, const LookAngles& angles);
// The polarisation notes and the form feed that ejects the page.
void PrintPrinterNotes(OutputSink& printer);

// The whole printed report for the site: heading, a row for each slot (the
// 21 of the catalogue unless the command line gives others) computed anew
// rather than taken from the screen, the notes and the form feed. The
// dialogue's "Y" and the command line's --print both print through here.
void PrintReport(OutputSink& printer, const Site& site,
                 std::span<const CatalogueEntry> slots = Catalogue());

}  // namespace vorn
