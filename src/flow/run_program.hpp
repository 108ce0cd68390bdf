#pragma once
#include <chrono>

#include "engine/site.hpp"
#include "process/settings.hpp"
#include "printer/printer_channel.hpp"
#include "run/session.hpp"

namespace vorn {

// One complete run: the title, the site questions, the table of all 21
// satellites, the printout question and, on "Y" or "y", the printed report.
// Returns normally at the end of the dialogue; failures end it through FailRun.
void RunProgram(Session& session);

// The dialogue from start to end on this process's terminal and standard
// streams, the terminal and the printer as the settings name them, the
// printer given `printerPatience`; gives the exit status.
// VORN_PRINTER_CHARSET is looked at only when the report is printed.
int RunDialogue(const Settings& settings, std::chrono::milliseconds printerPatience);

}  // namespace vorn
