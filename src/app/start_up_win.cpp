/*
 * Turns the process's command line and the program's folder into a StartUp, then loads the setup
 * from that folder. ReadStartUp must run first. LoadSetup fills setup.programFolder and
 * setup.package, and LoadSetupLanguage reads both, so a language is loaded only after LoadSetup
 * returned true.
 */
#include "app/start_up.h"

#include <windows.h>

#include <cstdint>

#include "common/program_path.h"
#include "language/language_loader.h"
#include "language/language_messages.h"
#include "package/verification_key.h"
#include "system/process_arguments.h"
#include "system/shell_folder_query.h"
#include "system/silent_options.h"

namespace {

// True when the program carries no key (the package stays off and no code path reads
// Setup.sig) or Setup.sig verified.
bool LoadProgramPackage(const std::wstring& folder, SignedPackage& package) {
    if (kPackageVerificationKeyHex[0] == '\0') return true;
    return LoadSignedPackage(folder, kPackageVerificationKeyHex, package) ==
           PackageLoadResult::Loaded;
}

}  // namespace

StartUp ReadStartUp() {
    StartUp start;
    // The text is read once: the split arguments, the silent flag and the dialog's options all
    // come from this same string, so the two front ends cannot see different command lines.
    start.commandLine = GetCommandLineW();
    start.arguments = SplitCommandLine(start.commandLine);
    start.silent = IsSilentCommandLine(start.arguments);
    start.dialogOptions = ParseCommandLine(start.commandLine);
    start.programFolder = GetProgramFolder();
    return start;
}

bool LoadSetup(const StartUp& start, LoadedSetup& setup) {
    // Without the folder the names alone would be looked for in the current one.
    if (start.programFolder.empty() || !SetCurrentDirectoryW(start.programFolder.c_str())) {
        return false;
    }
    // Kept in the setup so that LoadSetupLanguage later looks for the language file in this same
    // folder.
    setup.programFolder = start.programFolder;
    setup.folders = ReadShellFolders();
    setup.description.SetShellFolders(setup.folders);
    // The && means the description is loaded only after the package check passed, and Load
    // receives that package.
    return LoadProgramPackage(setup.programFolder, setup.package) &&
           setup.description.Load(setup.programFolder, setup.package);
}

bool LoadSetupLanguage(LoadedSetup& setup, const std::wstring& language,
                       std::wstring& failureMessage) {
    // Read only when the loader reports too many missing lines.
    uint32_t missingFrom = 0;
    switch (LoadLanguageFile(setup.programFolder, language, setup.package, setup.language,
                             missingFrom)) {
        case LanguageLoadResult::Loaded:
            return true;
        case LanguageLoadResult::CannotOpen:
            failureMessage = kLanguageFileFailedMessage;
            return false;
        case LanguageLoadResult::TooManyMissing:
            failureMessage = MissingLinesMessage(missingFrom);
            return false;
        case LanguageLoadResult::OutOfMemory:
            // Falls through to the shared end, where an empty message tells the caller that memory
            // ran out. A result value outside the listed cases also ends there.
            break;
    }
    failureMessage.clear();
    return false;
}
