// The tests' seam for failures: every change that the install records asks it whether
// to fail. Setup.exe links fault_seam_none.cpp, which never does; the test program that
// fails the k-th change links a definition of its own (tests/e2e/helpers).
#pragma once

// True when this change is to fail as if the system had refused it.
bool InjectedFault();
