// The seam of SetupUnrecorded.exe, the benchmark's program: the same install without its
// record, the baseline of the record's cost (tools/bench.sh).
#include "record/fault_seam.h"

bool InjectedFault() {
    return false;
}

bool RecordKept() {
    return false;
}
