// The seam of the tests and benchmarks: every change that the install records asks it
// whether to fail, and the install asks whether to keep a record at all. Setup.exe links
// fault_seam_none.cpp (never fail, always record); the test program that fails the k-th
// change (tests/e2e/helpers) and the benchmark's program that installs without a record
// (bench/) link definitions of their own. Each defines both functions.
#pragma once

// True when this change is to fail as if the system had refused it.
bool InjectedFault();
// False only in the benchmark's program that measures the install without its record.
bool RecordKept();
