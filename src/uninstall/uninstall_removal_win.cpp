// Second uninstall phase: the copy in the temporary folder removes the installed
// application, the temporary copies it can, and schedules its own file for deletion at
// the next restart.
#include <windows.h>

#include "common/package_files.h"
#include "common/path_text.h"
#include "common/program_path.h"
#include "description/versioned_title.h"
#include "files/file_operations.h"
#include "language/language_lines.h"
#include "record/install_recorder.h"
#include "record/record_file.h"
#include "record/record_undo.h"
#include "uninstall/uninstall_procedure.h"
#include "uninstall/uninstall_rules.h"

namespace {

namespace lines = language_line;

constexpr DWORD kProgressStepMs = 250;

class Removal {
public:
    Removal(UninstallInputs& inputs, ProcedureUi& ui)
        : ui_(ui),
          description_(inputs.description),
          registry_(inputs.registry),
          folders_(inputs.folders),
          language_(inputs.language),
          folder_(inputs.installFolder),
          title_(VersionedTitle(inputs.description)),
          packageSigned_(inputs.package.IsOn()) {}

    ProcedureOutcome Run();

private:
    void Show(MessageKind kind, MessageTone tone, size_t line, const std::wstring& text,
              const std::wstring& caption) {
        ui_.ShowMessage({kind, tone, line, text, caption});
    }
    const std::wstring& Line(size_t line) const { return language_.Line(line); }
    // A failure under the procedure's caption (read as a warning unless told); the
    // removal goes on.
    void Warn(size_t line, MessageTone tone = MessageTone::Warning) {
        Show(MessageKind::ReportedFailure, tone, line, Line(line), Line(lines::kUninstallCaption));
        NoteFailure(line);
    }
    // The front end's wait, for the retries of the folder removals.
    PauseFunction Pause() {
        return [this](std::uint32_t milliseconds) { ui_.WaitBeforeRetry(milliseconds); };
    }
    void NoteFailure(size_t line) {
        if (outcome_.firstFailureLine == 0) outcome_.firstFailureLine = line;
    }
    // The path that could not be removed, under the program's name, so the user can
    // delete it by hand.
    void ShowPath(const std::wstring& path) {
        Show(MessageKind::ReportedFailure, MessageTone::Plain, kNoLanguageLine, path,
             GetProgramName());
    }
    // A name that would leave its folder counts as not deleted: nothing outside is touched.
    static bool DeleteInside(const std::wstring& folder, const std::wstring& name) {
        return IsNameInsideFolder(name) && DeleteFileInFolder(folder, name);
    }

    void RemoveEntry(const UninstallEntry& entry);
    void RemoveShortcuts(const UninstallEntry& entry);
    void RemoveTemporaryCopies(const std::wstring& tempFolder);
    void RemoveRegistryEntries();
    void RunProgressDown();

    ProcedureUi& ui_;
    SetupDescription& description_;
    const RegistryAccess& registry_;
    const ShellFolders& folders_;
    const LanguageTable& language_;
    const std::wstring folder_;
    const std::wstring title_;
    const bool packageSigned_;  // Setup.sig was handed over as well
    ProcedureOutcome outcome_;
};

ProcedureOutcome Removal::Run() {
    // Every removal happens below this folder, and the folder itself and its parent are
    // removed when empty: a drive, a root or a relative text must never get there.
    // A drive's root is removed from only with a record made there: exactly what it lists.
    InstallRecord record;
    const std::wstring recordPath = ClosedRecordPath(folder_);
    const bool recorded =
        ReadRecordFile(recordPath, record) && record.state == RecordState::Complete;
    const bool atRoot = IsDriveRoot(folder_) && recorded && IsDriveRoot(record.installFolder) &&
                        SameNameOnSystem(WithTrailingBackslash(record.installFolder),
                                         WithTrailingBackslash(folder_));
    if (folder_.empty() || (!atRoot && !IsInstallationFolder(folder_))) {
        Show(MessageKind::Stop, MessageTone::Warning, lines::kNoInstallFolder,
             Line(lines::kNoInstallFolder), Line(lines::kUninstallCaption));
        NoteFailure(lines::kNoInstallFolder);
        outcome_.endCode = EndCode::Finished;
        outcome_.stopLine = lines::kNoInstallFolder;
        return outcome_;
    }

    // The installation's record was read before anything went: what it lists goes too
    // (what an upgrade brought, the record itself); installs from before records have none.
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description_.GetFirstApplicationFile(path, shortcut); more;
         more = description_.GetNextApplicationFile(path, shortcut)) {
        RemoveEntry(ReadUninstallEntry(path, shortcut));
    }
    if (recorded) {
        ui_.BeginStep(L"remove what the install record lists");
        CarryOutAll(PlanRemoval(record));  // what remains shows in the checks below
    }
    DeleteFileInFolder(folder_, kClosedRecordName);

    // The record's own list may have removed it already: gone is removed. A root stays.
    if (!atRoot) {
        ui_.BeginStep(L"remove folder " + folder_);
        if (!RemoveFolderAndParent(folder_, Pause()) &&
            GetFileAttributesW(folder_.c_str()) != INVALID_FILE_ATTRIBUTES)
            Warn(lines::kInstallFolderNotRemoved, MessageTone::Information);
    }

    // The program group goes only when empty; an unknown Start menu folder names none.
    const std::wstring& startMenu = folders_.startMenu;
    if (!startMenu.empty() && IsNameInsideFolder(title_)) {
        RemoveDirectoryW(
            JoinPath(startMenu, title_).c_str());  // result ignored: may hold other entries
    }

    // Without the temporary folder the copies cannot be told apart from other files:
    // they and the running program are left alone.
    const std::wstring& tempFolder = folders_.temp;
    if (tempFolder.empty()) {
        Warn(lines::kNoTempFolder);
    } else {
        RemoveTemporaryCopies(tempFolder);
    }

    RemoveRegistryEntries();
    RunProgressDown();

    Show(MessageKind::Notice, MessageTone::Information, lines::kRemoved,
         Line(lines::kRemoved) + L" " + title_, Line(lines::kUninstallCaption));
    outcome_.endCode = EndCode::UninstallDone;
    return outcome_;
}

void Removal::RemoveEntry(const UninstallEntry& entry) {
    const std::wstring path = JoinPath(folder_, entry.name);
    ui_.BeginStep(L"remove " + path);
    if (entry.isFolder) {
        if (!IsNameInsideFolder(entry.name) || !DeleteFolderTree(path, Pause())) {
            Warn(lines::kFolderNotDeleted);
            ShowPath(path);
        }
    } else if (!IsNameInsideFolder(entry.name) ||
               !DeleteFileWithRetries(folder_, entry.name, Pause())) {
        // The installed setup program may still run for a moment as the first phase.
        Warn(lines::kFileNotDeleted);
        ShowPath(path);
    }
    if (entry.hasShortcut) RemoveShortcuts(entry);
}

// The desktop shortcut is looked for whatever the user chose at installation; a missing
// one counts as deleted.
// An unknown desktop or Start menu folder is skipped quietly, as the install skips it:
// no shortcut can have been made there, and an empty folder would name the root of the
// current drive.
void Removal::RemoveShortcuts(const UninstallEntry& entry) {
    ui_.BeginStep(L"remove shortcuts " + entry.desktopName);
    if (entry.onDesktop && !folders_.desktop.empty() &&
        !DeleteInside(folders_.desktop, entry.desktopName + L".lnk")) {
        Warn(lines::kDesktopShortcutNotDeleted);
    }
    if (!folders_.startMenu.empty() &&
        !DeleteInside(folders_.startMenu, JoinPath(title_, entry.startMenuName + L".lnk"))) {
        Warn(lines::kStartMenuShortcutNotDeleted);
    }
}

// Results are ignored: a copy left behind harms nobody.
void Removal::RemoveTemporaryCopies(const std::wstring& tempFolder) {
    DeleteInside(tempFolder, kDescriptionFileName);
    if (packageSigned_) DeleteInside(tempFolder, kPackageSignatureFileName);
    DeleteInside(tempFolder, description_.GetScreenshotFilename());
    std::wstring path;
    std::wstring shortcut;
    for (bool more = description_.GetFirstApplicationFile(path, shortcut); more;
         more = description_.GetNextApplicationFile(path, shortcut)) {
        if (IsLanguageFileName(path)) DeleteInside(tempFolder, path);
    }

    // The running program normally cannot be deleted; the system deletes it at the next
    // restart instead.
    const std::wstring setupFilename = description_.GetSetupFilename();
    if (!IsNameInsideFolder(setupFilename) || DeleteFileInFolder(tempFolder, setupFilename)) return;
    const std::wstring running = JoinPath(tempFolder, setupFilename);
    MoveFileExW(running.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // result ignored
}

void Removal::RemoveRegistryEntries() {
    ui_.BeginStep(L"remove registry entries");
    std::wstring type;
    std::wstring keyPath;
    std::wstring valueName;
    std::wstring data;
    if (description_.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data) &&
        !registry_.DeleteKey(keyPath)) {
        Show(MessageKind::ReportedFailure, MessageTone::Warning, lines::kUninstallKeyNotDeleted,
             Line(lines::kUninstallKeyNotDeleted), title_);
        NoteFailure(lines::kUninstallKeyNotDeleted);
    }

    std::wstring value;
    for (bool more = description_.GetFirstRegistryValueToUninstall(value); more;
         more = description_.GetNextRegistryValueToUninstall(value)) {
        if (!registry_.DeleteValue(value)) {
            Show(MessageKind::ReportedFailure, MessageTone::Warning,
                 lines::kRegistryValueNotDeleted, Line(lines::kRegistryValueNotDeleted), title_);
            NoteFailure(lines::kRegistryValueNotDeleted);
        }
    }
}

// Twenty steps from 95 to 0, a quarter second each on a display.
void Removal::RunProgressDown() {
    for (int position = 95; position >= 0; position -= 5) {
        ui_.SetProgressPosition(static_cast<uint32_t>(position));
        ui_.PaceDisplay(kProgressStepMs);
    }
}

}  // namespace

ProcedureOutcome RunRemovalPhase(UninstallInputs& inputs, ProcedureUi& ui) {
    return Removal(inputs, ui).Run();
}
