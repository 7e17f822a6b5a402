// Pacing of the file phase: every entry takes about 3000 / n ms or more. Portable.
#pragma once

#include <cstdint>

struct PacingPlan {
    uint32_t firstWaitMs = 0;
    bool advanceHalfStep = false;  // set the bar to p + 1 after the first wait
    uint32_t secondWaitMs = 0;
};

// elapsedMs: milliseconds since the entry's start; entryCount: n = A + D (> 0).
PacingPlan PlanPacing(uint32_t elapsedMs, uint32_t entryCount);
