// What a procedure returns to its front end. Portable.
#pragma once

#include <cstddef>

#include "procedure/end_code.h"

struct ProcedureOutcome {
    EndCode endCode = EndCode::Finished;
    // The user chose Abort at the running check: nothing was changed, and an interactive
    // front end may stay open for another try.
    bool abortedAtRunningCheck = false;
    // Another install or uninstall of the application held its lock: nothing was changed.
    bool otherProcedureRunning = false;
    // The language line of the message that stopped the procedure; 0 when it ran to its end.
    std::size_t stopLine = 0;
    // The uninstall's first reported failure (also when it went on after it); 0 when none.
    std::size_t firstFailureLine = 0;
    // The first uninstall phase waited for its copy, which ended with this exit code.
    bool secondPhaseAwaited = false;
    unsigned long secondPhaseExitCode = 0;
};
