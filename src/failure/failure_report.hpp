#pragma once
// The one-line report of a failed run, without its line ends: the message,
// the module and the failure location. The dialogue shows it on the screen,
// a run from the command line writes it on standard error.

#include <string>

#include "failure/failure.hpp"

namespace vorn {

std::string FailureReportText(const RunEnding& ending);

}  // namespace vorn
