// The install procedure behind the Install button, one run per click. It talks to the
// person only through its ProcedureUi and returns its outcome. Windows only.
//
// Files: install_procedure_win.cpp (the order of the steps, the computer checks, the
// reader offer, the end), install_registry_win.cpp (the registry settings),
// install_files_win.cpp (folders, copies, shortcuts, progress and pacing),
// install_write_ahead_win.cpp (the record's lines of all of it, written ahead).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/shell_folders.h"
#include "description/setup_description.h"
#include "files/file_operations.h"
#include "language/language_table.h"
#include "package/signed_package.h"
#include "procedure/loaded_setup.h"
#include "procedure/procedure_outcome.h"
#include "procedure/procedure_ui.h"
#include "record/install_recorder.h"
#include "registry/registry_access.h"
#include "system/system_information.h"

struct InstallEntry;

// What the person chose in the dialog, or the unattended run's options.
struct InstallChoices {
    std::wstring installFolder;      // empty: the description's "Install Folder"
    bool desktopIcons = false;       // "desktop icons" ticked
    bool startAfterInstall = false;  // "start after the installation" ticked
};

struct InstallInputs {
    SetupDescription description;
    RegistryAccess registry;
    SystemInformation system;        // as read when the front end started
    ShellFolders folders;            // Start menu, desktop and documents folders
    LanguageTable language;          // the texts of the messages
    std::wstring installFolder;      // "Install Folder", or the folder the user chose
    bool desktopIcons = false;
    bool startAfterInstall = false;
    SignedPackage package;           // on: every copy is checked against Setup.sig

    // The inputs of one run, as both front ends build them: a chosen folder replaces
    // "Install Folder" in the description, its registry settings included.
    static InstallInputs For(const LoadedSetup& setup, const SystemInformation& system,
                             const InstallChoices& choices);
};

class InstallProcedure {
public:
    InstallProcedure(InstallInputs inputs, ProcedureUi& ui);
    InstallProcedure(const InstallProcedure&) = delete;
    InstallProcedure& operator=(const InstallProcedure&) = delete;

    // The whole procedure. After Abort in the running check nothing is changed; any
    // other way ends with EndCode::Finished, after success or failure alike.
    ProcedureOutcome Run();

private:
    // Everything after the running check.
    void Install();
    // Each step returns false when the installation stops; its message was shown then.
    // With the package on: every file the copies will read matches Setup.sig.
    bool CheckPackageFiles();
    bool CheckPackageFile(const std::wstring& path);
    // With the package on: the copy of `source` in `folder` has the listed bytes;
    // a copy that differs is deleted. Always true with the package off.
    bool CheckCopy(const std::wstring& source, const std::wstring& folder);
    bool CheckFolderCopies(const std::wstring& sourceFolder, const std::wstring& parent);
    bool CheckComputer();
    // The pending record, with the lines of the changes to come written ahead; the install
    // changes nothing without it.
    bool BeginRecord();
    void RecordChangesAhead();
    bool WriteRegistrySettings();
    bool CreateInstallationFolder();
    void CreateProgramGroup();
    void SetProgressRange();
    bool CopyApplicationEntries();
    // One application entry: its record lines, its copy, its check and its shortcuts.
    bool CopyEntry(const InstallEntry& entry);
    // No folder, no shortcut, not "-": an entry whose copy is its only change.
    static bool IsPlainFile(const InstallEntry& entry);
    // Two plain files in a row that are installed under different names. Two of one name
    // (from two folders) go one after the other: the second replaces the first, as their
    // order says, and is recorded as replacing it.
    static bool CanCopyTogether(const InstallEntry& first, const InstallEntry& second);
    // Two such files are copied at the same time: a large file's copy is mostly the
    // system's work, and a second one meanwhile saves a third to a half of their time
    // (measured under Wine). Both are recorded first, in their order; the outcomes, checks
    // and pacing follow in their order, as if one copy had followed the other.
    bool CopyTwoFiles(const InstallEntry& first, const InstallEntry& second, DWORD startTick);
    // Line 330 with the entry's path; false.
    bool StopCopy(const InstallEntry& entry);
    bool CopyDataEntries();
    void OfferReader();
    void Finish();

    // Where the steps write: empty where the folder they need is unknown (the program
    // group without a Start menu, the data folder without a documents folder, the desktop
    // shortcut without a desktop or not asked for).
    std::wstring ProgramGroupPath() const;
    std::wstring DataFolderPath() const;
    std::wstring ApplicationFilePath(const InstallEntry& entry) const;
    std::wstring DesktopLinkPath(const InstallEntry& entry) const;
    std::wstring StartMenuLinkPath(const InstallEntry& entry) const;
    // The lines of an entry's copy: its file, or its folder and the folder's files.
    bool RecordEntryCopy(const InstallEntry& entry);
    // Desktop shortcut (when marked and the box is ticked) and Start-menu shortcut.
    void CreateShortcuts(const InstallEntry& entry);
    // Stretches the entry begun at startTick to its share of the file phase, then
    // advances the bar by 2.
    void PaceAndAdvance(DWORD startTick);
    // Reports of one entry's copy: the front end's messages, and half a step of the bar.
    CopyProgress EntryProgress();

    // A message under the versioned title; the user's answer. The text is the line's
    // own unless given (filled or followed by details).
    MessageAnswer Show(MessageKind kind, MessageTone tone, std::size_t line);
    MessageAnswer Show(MessageKind kind, MessageTone tone, std::size_t line,
                       const std::wstring& text);
    // An exclamation message that stops the installation; false, so a step can return it.
    bool Stop(std::size_t line);
    bool Stop(std::size_t line, const std::wstring& text);
    const std::wstring& Line(std::size_t number) const;

    InstallInputs in_;
    ProcedureUi& ui_;
    // A line before each change; undone when the install stops, closed when it completes.
    InstallRecorder recorder_;
    ProcedureOutcome outcome_;
    std::wstring publisher_;
    std::wstring versionedTitle_;
    std::wstring programGroup_;
    bool hasProgramGroup_ = false;
    uint32_t entryCount_ = 0;      // application and data entries together
    uint32_t dataEntryCount_ = 0;  // data entries alone
    uint32_t position_ = 0;        // of the progress bar, 2 per entry
};
