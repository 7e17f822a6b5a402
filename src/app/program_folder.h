// The folder of the running setup program, with a trailing backslash: where Setup.eif,
// the screenshot and the language files are looked for, and what relative paths of the
// description resolve against.
#pragma once

#include <string>

// Windows: GetModuleFileNameW through ProgramFolderOfModulePath; empty when the folder
// cannot be determined. Native build: the folder of the running executable, with a
// trailing slash.
std::wstring GetProgramFolder();

// The folder of the program's path as the platform reported it, cut after its last
// backslash. Empty when it cannot be determined: no path, a path cut off at the end of
// the buffer (`truncated`), or one without a backslash. Nothing may be looked for then,
// least of all at the root of the current drive, where anyone may have put files.
std::wstring ProgramFolderOfModulePath(const std::wstring& path, bool truncated);

// Windows: makes the program's folder the current folder, so that the relative paths of
// the description (application and data files, the reader's installer) resolve there
// however the program was started (a command prompt elsewhere, a shortcut, a deployment
// tool). False when the folder cannot be determined or entered.
bool EnterProgramFolder();
