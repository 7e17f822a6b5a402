// The shipped program's seam: no change is made to fail. In a file of its own, so that a
// test program's own definition takes its place at link time.
#include "record/fault_seam.h"

bool InjectedFault() {
    return false;
}

bool RecordKept() {
    return true;
}
