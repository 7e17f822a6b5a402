#include "app/silent_run.h"

#include <windows.h>

#include <utility>

#include "app/silent_front_end.h"
#include "common/background_call.h"
#include "common/log_file.h"
#include "common/text.h"
#include "common/win_handles.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "language/language_messages.h"
#include "language/remembered_language.h"
#include "procedure/exit_codes.h"
#include "registry/registry_access.h"
#include "system/process_arguments.h"
#include "system/silent_options.h"
#include "system/system_information.h"
#include "uninstall/uninstall_procedure.h"

namespace {

int RefusalCode(SilentOptionsStatus status) {
    switch (status) {
        case SilentOptionsStatus::Ok:
            return kExitSuccess;
        case SilentOptionsStatus::BadOption:
            return kExitBadOption;
        case SilentOptionsStatus::FolderNotUsable:
            return kExitFolderNotUsable;
        case SilentOptionsStatus::LogPathNotUsable:
            return kExitLogNotWritable;
    }
    return kExitBadOption;
}

// The remembered language, else English; the file loaded into the setup's table. Nothing
// is written here: a run that stops at the running check leaves the registry as it was.
bool LoadLanguage(const std::wstring& remembered, LoadedSetup& setup, const LogFile& log) {
    for (const std::wstring& language : {remembered, std::wstring(kDefaultLanguage)}) {
        if (language.empty()) continue;
        std::wstring failure;
        if (LoadSetupLanguage(setup, language, failure)) return true;
        if (failure.empty()) return false;  // out of memory
        log.Message(kNoLanguageLine, failure);
    }
    return false;
}

SystemInformation ReadSystemInformation() {
    SystemInformation info;
    ReadSystemFolder(info);
    ReadOperatingSystemName(info);
    ReadProcessorText(info);
    return info;
}

ProcedureOutcome Install(const SilentOptions& options, const LoadedSetup& setup,
                         ProcedureUi& ui) {
    // The person who presses Install at once: the chosen folder or the description's,
    // desktop icons unless refused, the application not started.
    InstallChoices choices;
    choices.installFolder = options.folder;
    choices.desktopIcons = options.desktopIcons;
    choices.startAfterInstall = false;
    return InstallProcedure(InstallInputs::For(setup, ReadSystemInformation(), choices), ui).Run();
}

ProcedureOutcome Uninstall(const SilentOptions& options, const std::wstring& logPath,
                           const LoadedSetup& setup, ProcedureUi& ui) {
    // Nobody sees the copy: it runs unattended as well, logs into the same file, and this
    // process returns only when it has ended, with its exit code.
    SecondPhaseStart secondPhase;
    secondPhase.extraArguments = SilentSecondPhaseArguments(logPath);
    secondPhase.await = true;
    return RunUninstall(UninstallInputs::For(setup, options.mode == SilentMode::UninstallRemoval,
                                             options.installFolder, std::move(secondPhase)),
                        ui);
}

// The running check's broadcast goes to the windows of the desktop. Under Wine the first
// question for the desktop loads the display driver (15 to 40 ms), which is done here on
// a thread of its own while the description decrypts.
void FindDesktop() {
    GetDesktopWindow();
}

int Run(const StartUp& start, const LogFile& log, const SilentOptions& options) {
    BackgroundCall desktop(FindDesktop);
    LoadedSetup setup;
    if (!LoadSetup(start, setup)) {
        log.Message(kNoLanguageLine, kDescriptionFailedMessage);
        return kExitDescriptionUnreadable;
    }
    const RegistryAccess registry;
    const std::wstring valueName = setup.description.GetLanguageRegKey();
    // Read without creating the key: a run that changes nothing leaves no key behind.
    const std::wstring remembered = registry.ReadExistingString(kRememberedLanguageKey, valueName);
    if (!LoadLanguage(remembered, setup, log)) return kExitLanguageFileFailed;
    desktop.Wait();

    // The shell's shortcut objects need COM on this thread; nothing else of an unattended
    // run does. Beginning it is not free (it sets up the apartment), so a run that makes
    // no shortcut, an uninstall for one, goes without.
    const bool needsCom =
        options.mode == SilentMode::Install && InstallMakesShortcuts(setup.description);
    const ComInitialization com = needsCom ? ComInitialization::Begin() : ComInitialization();
    SilentFrontEnd ui(log);
    const ProcedureOutcome outcome = options.mode == SilentMode::Install
                                         ? Install(options, setup, ui)
                                         : Uninstall(options, log.GetPath(), setup, ui);

    // As the interactive start-up does, English becomes the remembered language; not
    // when the install stopped (it leaves the computer as it was: at the running check,
    // or undone by its record), not when another procedure ran, and not in the uninstall,
    // which removes that value.
    if (remembered.empty() && outcome.stopLine == 0 && !outcome.otherProcedureRunning &&
        options.mode == SilentMode::Install) {
        registry.WriteString(kRememberedLanguageKey, valueName,
                             kDefaultLanguage);  // result not used
    }
    return ExitCodeOf(outcome);
}

}  // namespace

int RunSilent(const StartUp& start) {
    const SilentOptions options = ReadSilentOptions(start.arguments);
    if (options.status != SilentOptionsStatus::Ok) return RefusalCode(options.status);

    // A relative log path is taken from the folder the program was started in, before
    // the start-up enters the program's folder.
    const std::wstring logPath = GetFullPath(options.logPath);
    if (!options.logPath.empty() && logPath.empty()) return kExitLogNotWritable;
    const LogFile log(logPath);
    if (!log.Open()) return kExitLogNotWritable;

    std::wstring commandLine;
    for (const std::wstring& argument : start.arguments) {
        commandLine += QuoteArgument(argument) + L" ";
    }
    log.Write(L"start: " + commandLine);
    const int exitCode = Run(start, log, options);
    log.Write(L"exit code " + DecimalText(exitCode));
    return exitCode;
}
