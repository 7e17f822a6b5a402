#include "app/silent_run.h"

#include <cstdint>
#include <cwchar>
#include <utility>

#include "app/program_package.h"
#include "app/silent_front_end.h"
#include "common/log_file.h"
#include "common/program_path.h"
#include "common/registry_string.h"
#include "common/win_handles.h"
#include "description/setup_description.h"
#include "install/install_procedure.h"
#include "language/language_loader.h"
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

// The remembered language, else English; the file loaded into the table. Nothing is
// written here: a run that stops at the running check leaves the registry as it was.
bool LoadLanguage(const std::wstring& remembered, const SignedPackage& package,
                  LanguageTable& table, const LogFile& log) {
    uint32_t missingFrom = 0;
    for (const std::wstring& language : {remembered, std::wstring(kDefaultLanguage)}) {
        if (language.empty()) continue;
        switch (LoadLanguageFile(GetProgramFolder(), language, package, table, missingFrom)) {
            case LanguageLoadResult::Loaded:
                return true;
            case LanguageLoadResult::CannotOpen:
                log.Message(kNoLanguageLine, kLanguageFileFailedMessage);
                break;
            case LanguageLoadResult::TooManyMissing:
                log.Message(kNoLanguageLine, MissingLinesMessage(missingFrom));
                break;
            case LanguageLoadResult::OutOfMemory:
                return false;
        }
    }
    return false;
}

// The remembered language without creating its key (RegistryAccess opens keys by
// creating them): a run that changes nothing leaves no key behind. The same bound as
// RegistryAccess::ReadString: 200 characters.
std::wstring ReadRememberedLanguage(const std::wstring& valueName) {
    static const wchar_t kRoot[] = L"HKEY_CURRENT_USER\\";
    const std::wstring subKey = std::wstring(kRememberedLanguageKey).substr(wcslen(kRoot));
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return L"";
    }
    const UniqueRegistryKey key(opened);
    std::wstring language;
    if (!ReadBoundedRegistryString(key.get(), valueName.c_str(), 200 * sizeof(wchar_t),
                                   RegistryValueType::StringOnly, language)) {
        return L"";
    }
    return language;
}

SystemInformation ReadSystemInformation() {
    SystemInformation info;
    ReadSystemFolder(info);
    ReadOperatingSystemName(info);
    ReadProcessorText(info);
    return info;
}

ProcedureOutcome Install(const SilentOptions& options, SetupDescription& description,
                         const RegistryAccess& registry, const SignedPackage& package,
                         ProcedureUi& ui) {
    // The chosen folder replaces "Install Folder" as the folder button's choice does.
    if (!options.folder.empty()) description.SetInstallFolder(options.folder);
    InstallInputs inputs;
    inputs.description = description;
    inputs.registry = registry;
    inputs.system = ReadSystemInformation();
    inputs.installFolder = description.GetInstallFolder();
    inputs.desktopIcons = options.desktopIcons;
    inputs.startAfterInstall = false;
    inputs.package = package;
    return InstallProcedure(std::move(inputs), ui).Run();
}

ProcedureOutcome Uninstall(const SilentOptions& options, const std::wstring& logPath,
                           const SetupDescription& description, const RegistryAccess& registry,
                           const SignedPackage& package, ProcedureUi& ui) {
    UninstallInputs inputs;
    inputs.description = description;
    inputs.registry = registry;
    inputs.fromTemp = options.mode == SilentMode::UninstallRemoval;
    inputs.installFolder = options.installFolder;
    inputs.awaitSecondPhase = true;
    inputs.logPath = logPath;
    inputs.package = package;
    return RunUninstall(std::move(inputs), ui);
}

int Run(const LogFile& log, const SilentOptions& options) {
    SetupDescription description;
    SignedPackage package;
    // As in the interactive start-up: relative paths of the description resolve in the
    // program's folder, and without that folder nothing is read; nor with a Setup.sig
    // that is missing, broken or signed by another key, when the program checks one.
    if (!EnterProgramFolder() || !LoadProgramPackage(package) || !description.Load(package)) {
        log.Message(kNoLanguageLine, kDescriptionFailedMessage);
        return kExitDescriptionUnreadable;
    }
    RegistryAccess registry;
    const std::wstring valueName = description.GetLanguageRegKey();
    const std::wstring remembered = ReadRememberedLanguage(valueName);
    LanguageTable table;
    if (!LoadLanguage(remembered, package, table, log)) return kExitLanguageFileFailed;

    // The shell's shortcut objects need COM on this thread.
    const ComInitialization com = ComInitialization::Begin();
    SilentFrontEnd ui(table, log);
    const ProcedureOutcome outcome =
        options.mode == SilentMode::Install
            ? Install(options, description, registry, package, ui)
            : Uninstall(options, log.GetPath(), description, registry, package, ui);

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

int RunSilent(const std::vector<std::wstring>& arguments) {
    const SilentOptions options = ReadSilentOptions(arguments);
    if (options.status != SilentOptionsStatus::Ok) return RefusalCode(options.status);

    // A relative log path is taken from the folder the program was started in.
    const std::wstring logPath = GetFullPath(options.logPath);
    if (!options.logPath.empty() && logPath.empty()) return kExitLogNotWritable;
    const LogFile log(logPath);
    if (!log.Open()) return kExitLogNotWritable;

    std::wstring commandLine;
    for (const std::wstring& argument : arguments) commandLine += QuoteArgument(argument) + L" ";
    log.Write(L"start: " + commandLine);
    const int exitCode = Run(log, options);
    log.Write(L"exit code " + std::to_wstring(exitCode));
    return exitCode;
}
