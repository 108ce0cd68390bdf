#pragma once
// The report, block by block: the title banner and the table of the screen,
// and the heading, rows and notes of the printed report. Each block writes
// complete lines to the sink it is given.

#include "engine/catalogue.hpp"
#include "engine/site.hpp"
#include "report/output_sink.hpp"

namespace vorn {

void ShowTitle(OutputSink& screen);
void ShowScreenHeading(OutputSink& screen, const Site& site);
void ShowScreenRow(OutputSink& screen, const CatalogueEntry& entry, const LookAngles& angles);

void PrintPrinterHeading(OutputSink& printer, const Site& site);
// The same characters as ShowScreenRow.
void PrintPrinterRow(OutputSink& printer, const CatalogueEntry& entry, const LookAngles& angles);
// The polarisation notes and the form feed that ejects the page.
void PrintPrinterNotes(OutputSink& printer);

}  // namespace vorn
