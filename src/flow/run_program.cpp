/*
 * Carries the interactive run from the title to the printed report. RunDialogue starts a Session,
 * and RunProgram then asks for the site, fills the screen table row by row and offers the
 * printout, all on that one session. A failure travels as a thrown RunEnding to RunDialogue, where
 * EndRun turns it into the exit status.
 */
#include "flow/run_program.hpp"

#include "model/line_input.hpp"
#include "model/screen_sink.hpp"
#include "engine/catalogue.hpp"
#include "engine/look_angles.hpp"
#include "flow/ask_site.hpp"
#include "report/report_blocks.hpp"
#include "run/endings.hpp"

namespace vorn {

void RunProgram(Session& session) {
    TextScreen& screen = session.screen;
    ScreenSink sink(screen);
    const auto editLine = [&session] { return EditLineOn(session); };

    SelectTextMode(screen);
    SetColours(screen, 12, 1, 0);
    ClearScreen(screen);
    ShowTitle(sink);
    SetColours(screen, 15, 1, 0);

    const Site site = AskSite(screen, editLine);

    ShowScreenHeading(sink, site);
    for (const CatalogueEntry& entry : Catalogue()) {
        const LookAngles angles = ComputeLookAngles(site, entry.orbitLongitude);
        ShowScreenRow(sink, entry, angles);
    }

    SetColours(screen, 12, 1, 0);
    LineInputRequest printout;
    printout.prompt = "Would you like a printout ";
    printout.questionMark = true;
    printout.items = {InputItemKind::Text};
    const std::string answer =
        ReadLineInput(screen, printout, editLine, FailureSite::PrintoutQuestion)[0].text;
    // Only the bare letter counts: "yes" or an empty answer ends the run without a report.
    if (answer == "Y" || answer == "y") {
        ShowScreen(session);  // the table stays in view while the printer works
        PrintReport(session.printer, site);
    }
}

int RunDialogue(const Settings& settings, std::chrono::milliseconds printerPatience) {
    // Declared outside the try, so that the handler can still pass it to EndRun.
    Session session;
    try {
        StartRun(session, settings, printerPatience);
        RunProgram(session);
    } catch (const RunEnding& ending) {
        return EndRun(session, ending);
    }
    return EndRun(session);
}

}  // namespace vorn
