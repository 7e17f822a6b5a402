// An unattended run of the whole program: the options, the description, the language,
// then the procedure with the silent front end. Windows only.
#pragma once

#include <string>
#include <vector>

// The process's arguments as the system split them (the program's path first); the
// exit code of the run (procedure/exit_codes.h).
int RunSilent(const std::vector<std::wstring>& arguments);
