// The one start-up path of both front ends, the dialog and the unattended run: the
// command line read once, the program folder entered, and the signed package, the
// description (Setup.eif decrypted once) and the language loaded into the LoadedSetup
// that both front ends and both procedures work from. Windows only.
#pragma once

#include <string>
#include <vector>

#include "procedure/loaded_setup.h"
#include "system/command_line.h"

struct StartUp {
    std::wstring commandLine;             // the process's command line as it stands
    std::vector<std::wstring> arguments;  // as the system splits it, the program's path first
    bool silent = false;                  // "-silent" as an argument of its own
    CommandLineOptions dialogOptions;     // the dialog's reading of the text
    // The folder every file of the setup is read from, with its trailing backslash: the
    // program's own folder, or empty when that cannot be determined. A step that runs a
    // package from elsewhere (unpacked to a temporary folder) puts its folder here
    // before LoadSetup; nothing after that asks where the program itself lies.
    std::wstring programFolder;
};

// Reads the command line and the program's folder.
StartUp ReadStartUp();

// Enters start.programFolder (relative paths of the description resolve there in every
// mode), reads the shell folders, verifies Setup.sig when the program carries a package
// verification key, and decrypts Setup.eif. False when the folder is unknown or cannot be
// entered, or the package or the description is refused: nothing of it may be used then.
bool LoadSetup(const StartUp& start, LoadedSetup& setup);

// Loads "Text - <language>.csv" from the setup's folder into setup.language. False with
// the failure's message text (empty when memory ran out) when it cannot be used; the
// table then stays as it was.
bool LoadSetupLanguage(LoadedSetup& setup, const std::wstring& language,
                       std::wstring& failureMessage);
