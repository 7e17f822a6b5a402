// Pacing of the file phase: each entry takes at least its even share of about 3000 ms,
// so that the phase lasts about three seconds however few the entries are. Portable.
#pragma once

#include <cstdint>

struct PacingPlan {
    uint32_t firstWaitMs = 0;
    bool advanceHalfStep = false;  // move the bar one half step on after the first wait
    uint32_t secondWaitMs = 0;
};

// elapsedMs: milliseconds since the entry's start; entryCount: the application and data
// entries together (at least one).
PacingPlan PlanPacing(uint32_t elapsedMs, uint32_t entryCount);
