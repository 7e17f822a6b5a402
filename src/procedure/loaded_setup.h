// What both front ends and both procedures work from, loaded once at start-up: the
// program folder, the shell folders, the verified package, the decrypted description
// and the language table. Windows only (the package and the description are portable,
// the start-up that fills this is not).
#pragma once

#include <string>

#include "common/shell_folders.h"
#include "description/setup_description.h"
#include "language/language_table.h"
#include "package/signed_package.h"

struct LoadedSetup {
    // Where Setup.eif, Setup.sig, the screenshot and the language files were read, with
    // its trailing backslash; the current folder of the run.
    std::wstring programFolder;
    ShellFolders folders;
    SignedPackage package;          // off unless the program carries a verification key
    SetupDescription description;   // its placeholders hold `folders`
    LanguageTable language;         // the language the run shows and logs in
};
