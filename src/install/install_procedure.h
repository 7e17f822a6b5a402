// The install procedure behind the Install button (SetupDialog::OnInstall), one run per
// click. Windows only.
//
// Files: install_procedure_win.cpp (the order of the steps, the computer checks, the
// reader offer, the end), install_registry_win.cpp (the registry settings),
// install_files_win.cpp (folders, copies, shortcuts, progress and pacing).
// Line numbers of its messages: install_lines.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class SetupDialog;
class SetupDescription;
struct InstallEntry;

class InstallProcedure {
public:
    explicit InstallProcedure(SetupDialog& dialog);
    InstallProcedure(const InstallProcedure&) = delete;
    InstallProcedure& operator=(const InstallProcedure&) = delete;

    // The whole procedure. Returns after Abort in the running check with nothing
    // changed; otherwise ends the dialog with 1, after success or failure alike.
    void Run();

private:
    // Everything after the running check; a failure that closes the dialog ends it.
    void Install();
    // Each step returns false when the installation stops; its message was shown then.
    bool CheckComputer();
    bool WriteRegistrySettings();
    bool CreateInstallationFolder();
    void CreateProgramGroup();
    void SetProgressRange();
    bool CopyApplicationEntries();
    bool CopyDataEntries();
    void OfferReader();
    void Finish();

    // Desktop shortcut (when marked and the box is ticked) and Start-menu shortcut.
    void CreateShortcuts(const InstallEntry& entry);
    // Stretches the entry begun at startTick to its share of the file phase, then
    // advances the bar by 2.
    void PaceAndAdvance(DWORD startTick);
    void SetProgressPosition(uint32_t position) const;

    // A message box of the dialog under the versioned title; the user's answer.
    int Show(const std::wstring& text, UINT style) const;
    // An exclamation box with the line's text; false, so that a step can stop with it.
    bool Stop(const std::wstring& text) const;
    const std::wstring& Line(size_t number) const;

    SetupDialog& dialog_;
    SetupDescription& description_;
    std::wstring publisher_;
    std::wstring versionedTitle_;
    std::wstring installFolder_;
    std::wstring programGroup_;
    bool hasProgramGroup_ = false;
    uint32_t entryCount_ = 0;      // n = A + D
    uint32_t dataEntryCount_ = 0;  // D
    uint32_t position_ = 0;        // p, 2 per entry
};
