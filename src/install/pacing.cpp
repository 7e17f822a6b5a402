#include "install/pacing.h"

PacingPlan PlanPacing(uint32_t elapsedMs, uint32_t entryCount) {
    PacingPlan plan;
    if (entryCount == 0) return plan;
    // The product is taken in 64 bits: a 32-bit product wraps for a slow entry (or a tick
    // count that wrapped) and would turn "no wait" into a wait of nearly 50 days.
    const uint64_t weighted = static_cast<uint64_t>(elapsedMs) * entryCount;
    const uint32_t half = 1500 / entryCount;
    const uint32_t whole = 3000 / entryCount;
    if (weighted < 1500) {
        plan.firstWaitMs = half > elapsedMs ? half - elapsedMs : 0;
        plan.advanceHalfStep = true;
        plan.secondWaitMs = half;
    } else if (weighted < 3000) {
        plan.firstWaitMs = whole > elapsedMs ? whole - elapsedMs : 0;
    }
    return plan;
}
