// An unattended run of the whole program: the options, the loaded setup, then the
// procedure with the silent front end. Windows only.
#pragma once

#include "app/start_up.h"

// The exit code of the run (procedure/exit_codes.h).
int RunSilent(const StartUp& start);
