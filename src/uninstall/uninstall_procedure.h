// The two phases of the uninstall procedure. Each reaches the person only through its
// ProcedureUi and returns its outcome. Windows only.
#pragma once

#include <string>

#include "common/shell_folders.h"
#include "description/setup_description.h"
#include "language/language_table.h"
#include "package/signed_package.h"
#include "procedure/loaded_setup.h"
#include "procedure/procedure_outcome.h"
#include "procedure/procedure_ui.h"
#include "registry/registry_access.h"

// How the first phase starts its copy, as the front end wants it.
struct SecondPhaseStart {
    // Given to the copy after its own parameters (the unattended "-silent -log=...").
    std::wstring extraArguments;
    // Wait until the copy has ended and take its exit code as the outcome; the program
    // file moves out of the installation folder meanwhile, so that it can be removed.
    bool await = false;
};

struct UninstallInputs {
    SetupDescription description;
    RegistryAccess registry;
    ShellFolders folders;    // temporary, Start menu and desktop folders
    LanguageTable language;  // the texts of the messages
    bool fromTemp = false;  // "-UninstallFromTemp": the second phase
    // The second phase's installation folder from "-InstallFolder=" (upper case, no
    // trailing backslash).
    std::wstring installFolder;
    // On: the copy in the temporary folder checks its files against Setup.sig at start,
    // so the hand-over copies Setup.sig with them, and the removal deletes it again.
    SignedPackage package;
    SecondPhaseStart secondPhase;

    // The inputs of one run, as both front ends build them: the phase from the command
    // line (the second one with its installation folder).
    static UninstallInputs For(const LoadedSetup& setup, bool fromTemp,
                               const std::wstring& installFolder, SecondPhaseStart secondPhase);
};

// The running check, then the phase the command line asked for. After Abort in the
// running check nothing is changed; the outcome says so and ends with EndCode::Finished.
ProcedureOutcome RunUninstall(UninstallInputs inputs, ProcedureUi& ui);

// First phase: copies the setup program, its description, the screenshot and the
// language files to the temporary folder and starts that copy for the second phase as
// inputs.secondPhase asks. With the package on, Setup.sig too. Ends with
// EndCode::Finished, after success or failure alike; when it awaits the copy, the
// outcome carries the copy's exit code.
ProcedureOutcome RunHandOverPhase(UninstallInputs& inputs, ProcedureUi& ui);

// Second phase: removes the installed application, the temporary copies and the
// running program (at the next restart), and ends with EndCode::UninstallDone; with
// EndCode::Finished when there is no installation folder to work in.
ProcedureOutcome RunRemovalPhase(UninstallInputs& inputs, ProcedureUi& ui);
