// The folder of the running setup program, with a trailing backslash: where Setup.eif,
// the screenshot and the language files are looked for.
#pragma once

#include <string>

// Windows: GetModuleFileNameW cut after its last backslash (FolderOfPath).
// Native build: the folder of the running executable, with a trailing slash.
std::wstring GetProgramFolder();
