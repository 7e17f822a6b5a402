// The install procedure: the order of its steps, the computer checks, the reader offer
// and the end.
#include "install/install_procedure.h"

#include <shellapi.h>

#include <utility>

#include "common/path_text.h"
#include "common/win_handles.h"
#include "description/versioned_title.h"
#include "install/install_rules.h"
#include "install/shortcut.h"
#include "language/language_file.h"
#include "language/language_lines.h"
#include "procedure/installation_lock.h"
#include "procedure/running_check.h"

namespace {

// The reader's download page; only the path is fixed, the vendor's own host is kept.
const wchar_t kReaderDownloadPage[] = L"http://www.adobe.com/products/acrobat/readstep2.html";

// A file counts as present when it can be opened for reading (closed again at once).
// Folders do not open this way, and an empty path names nothing.
bool CanOpenForReading(const std::wstring& path) {
    if (path.empty() || path.find(L'\0') != std::wstring::npos) return false;
    const UniqueHandle file =
        MakeFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file != nullptr;
}

}  // namespace

InstallInputs InstallInputs::For(const LoadedSetup& setup, const SystemInformation& system,
                                 const InstallChoices& choices) {
    InstallInputs inputs;
    inputs.description = setup.description;
    if (!choices.installFolder.empty()) inputs.description.SetInstallFolder(choices.installFolder);
    inputs.system = system;
    inputs.folders = setup.folders;
    inputs.language = setup.language;
    inputs.installFolder = inputs.description.GetInstallFolder();
    inputs.desktopIcons = choices.desktopIcons;
    inputs.startAfterInstall = choices.startAfterInstall;
    inputs.package = setup.package;
    return inputs;
}

InstallProcedure::InstallProcedure(InstallInputs inputs, ProcedureUi& ui)
    : in_(std::move(inputs)), ui_(ui) {}

ProcedureOutcome InstallProcedure::Run() {
    outcome_ = ProcedureOutcome{};
    publisher_ = in_.description.GetPublisher();
    versionedTitle_ = VersionedTitle(in_.description);
    // Before anything is asked or written: another install or uninstall of the application
    // ends this one with nothing changed.
    const InstallationLock lock(in_.description.GetApplicationTitle());
    if (!lock.Held()) {
        Show(MessageKind::Stop, MessageTone::Warning, kNoLanguageLine,
             AnotherInstallationRunningText());
        outcome_.otherProcedureRunning = true;
        return outcome_;
    }
    if (ConfirmApplicationNotRunning(ui_, in_.language, ShortVersionedTitle(in_.description),
                                     versionedTitle_) == RunningCheckResult::Abort) {
        outcome_.abortedAtRunningCheck = true;
        outcome_.stopLine = language_line::kApplicationRunning;
        return outcome_;
    }

    // The hourglass stays on every way out of here, an exception included.
    const BusyScope busy(ui_);
    // What an earlier install of the application left when it died is undone (or
    // finished) first, under the lock, so that it never mixes with this one.
    InstallRecorder::FinishPending(in_.description.GetApplicationTitle());
    try {
        Install();
    } catch (...) {
        // Memory exhausted, say: the computer goes back to where it was before the end.
        recorder_.Rollback();
        throw;
    }
    // A stopping message: every recorded change is undone; the message and exit code stay.
    if (outcome_.stopLine != 0) recorder_.Rollback();
    outcome_.endCode = EndCode::Finished;
    return outcome_;
}

void InstallProcedure::Install() {
    if (!CheckPackageFiles() || !CheckComputer() || !BeginRecord() || !CreateInstallationFolder())
        return;
    CreateProgramGroup();
    SetProgressRange();
    // The registry settings come last: the uninstall entry never names a setup program that
    // is not there yet, even while an install is under way or after one died.
    if (!CopyApplicationEntries() || !CopyDataEntries() || !WriteRegistrySettings()) return;
    recorder_.Complete();
    OfferReader();
    Finish();
}

bool InstallProcedure::BeginRecord() {
    ui_.BeginStep(L"install record");
    // The uninstall key is the first registry setting's key, as the uninstall reads it.
    std::wstring type, uninstallKey, valueName, data;
    if (!in_.description.GetFirstUninstallRegistrySetting(type, uninstallKey, valueName, data))
        uninstallKey.clear();
    if (recorder_.Begin(in_.description.GetApplicationTitle(),
                        in_.description.GetApplicationVersionLong(), in_.installFolder,
                        uninstallKey)) {
        RecordChangesAhead();
        return true;
    }
    return Stop(language_line::kInstallFolderFailed);
}

bool InstallProcedure::CheckComputer() {
    const SystemInformation& system = in_.system;
    if (system.system.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL) {
        return Stop(language_line::kProcessorNotSupported);
    }
    if (!IsSupportedOperatingSystem(system.operatingSystemName)) {
        Show(MessageKind::Notice, MessageTone::Information, language_line::kSystemNotTested);
    }
    if (system.systemFolder[0] == L'\0') return Stop(language_line::kNoSystemFolder);
    if (system.system.wProcessorLevel < 5) {
        Show(MessageKind::Notice, MessageTone::Information, language_line::kProcessorSlow);
    }
    return true;
}

void InstallProcedure::OfferReader() {
    if (IsReaderInstalled()) return;
    const std::wstring installer = in_.description.GetAcrobatFilename();
    // The outcome of either start does not matter: the installation is complete.
    if (CanOpenForReading(installer)) {
        const std::wstring text = FormatLanguageLine(Line(language_line::kOfferReaderInstaller),
                                                     in_.description.GetAcrobatVersion());
        if (Show(MessageKind::ReaderOffer, MessageTone::Information,
                 language_line::kOfferReaderInstaller, text) == MessageAnswer::Yes) {
            ShellExecuteW(nullptr, L"open", installer.c_str(), L"", nullptr, SW_SHOW);
        }
    } else if (Show(MessageKind::ReaderOffer, MessageTone::Information,
                    language_line::kOfferReaderDownload) == MessageAnswer::Yes) {
        ShellExecuteW(ui_.OwnerWindow(), nullptr, kReaderDownloadPage, nullptr, nullptr, SW_SHOW);
    }
}

void InstallProcedure::Finish() {
    if (!in_.startAfterInstall) {
        Show(MessageKind::Notice, MessageTone::Warning, language_line::kCompleted);
        return;
    }
    Show(MessageKind::Notice, MessageTone::Information, language_line::kCompletedStarting,
         FormatLanguageLine(Line(language_line::kCompletedStarting),
                            ShortVersionedTitle(in_.description)));
    // Without an application file name the path would name the installation folder
    // itself, and "open" would show the folder instead of starting a program.
    const std::wstring application = in_.description.GetApplicationFilename();
    if (application.empty()) return;
    const std::wstring program = JoinPathAsWritten(in_.installFolder, application);
    // In its installation folder, as its shortcuts start it: the setup's current folder
    // may be a bundle's extracted package, which goes when the setup ends.
    ShellExecuteW(nullptr, L"open", program.c_str(), L"", in_.installFolder.c_str(),
                  SW_SHOW);  // outcome ignored
}

MessageAnswer InstallProcedure::Show(MessageKind kind, MessageTone tone, std::size_t line) {
    return Show(kind, tone, line, Line(line));
}

MessageAnswer InstallProcedure::Show(MessageKind kind, MessageTone tone, std::size_t line,
                                     const std::wstring& text) {
    return ui_.ShowMessage({kind, tone, line, text, versionedTitle_});
}

bool InstallProcedure::Stop(std::size_t line) {
    return Stop(line, Line(line));
}

bool InstallProcedure::Stop(std::size_t line, const std::wstring& text) {
    Show(MessageKind::Stop, MessageTone::Warning, line, text);
    outcome_.stopLine = line;
    return false;
}

const std::wstring& InstallProcedure::Line(std::size_t number) const {
    return in_.language.Line(number);
}
