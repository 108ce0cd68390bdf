/*
 * Ignores SIGPIPE and SIGXFSZ process-wide, so the write itself reports the error.
 */
#include <csignal>

#include "flow/table_run.hpp"

namespace vorn {

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vorn
