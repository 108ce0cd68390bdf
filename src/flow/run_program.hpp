#pragma once
#include "run/session.hpp"

namespace vorn {

// One complete run: the title, the site questions, the table of all 21
// satellites, the printout question and, on "Y" or "y", the printed report.
// Returns normally at the end of the dialogue; failures end it through FailRun.
void RunProgram(Session& session);

}  // namespace vorn
