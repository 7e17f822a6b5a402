// The running setup program's own path, its folder and its name. Setup.eif, the
// screenshot and the language files are looked for in its folder.
#pragma once

#include <string>

// How a path that GetModuleFileNameW had to cut at the platform's path limit counts.
enum class CutProgramPath {
    IsNoPath,  // a path at or beyond the limit gives empty text: it may name another file
    KeepCut,   // the text that fitted is kept (enough to compare with or to take a name from)
};

// Windows: GetModuleFileNameW into a buffer of the path limit (260 characters); empty
// text when the call fails. Native build: the running executable's path.
std::wstring GetProgramPath(CutProgramPath cut);

// The folder of the program with a trailing backslash: where Setup.eif, the screenshot
// and the language files are looked for, and what relative paths of the description
// resolve against. Windows: ProgramFolderOfModulePath of the program's path; empty when
// the folder cannot be determined. Native build: the folder of the running executable,
// with a trailing slash.
std::wstring GetProgramFolder();

// The folder of the program's path as the platform reported it, cut after its last
// backslash. Empty when it cannot be determined: no path, a path cut off at the end of
// the buffer (`truncated`), or one without a backslash. Nothing may be looked for then,
// least of all at the root of the current drive, where anyone may have put files.
std::wstring ProgramFolderOfModulePath(const std::wstring& path, bool truncated);


// "C:\Folder\Setup.exe" -> "Setup": the file name without its extension (a name without
// one stays whole). Slashes count as separators as well as backslashes.
std::wstring ProgramNameFromPath(const std::wstring& path);
// The running program's name (from the path as far as it fitted): the caption of the
// messages shown under the program's name.
std::wstring GetProgramName();
