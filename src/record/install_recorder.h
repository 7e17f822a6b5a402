// The install's side of the install record: a line before each change, the rollback of a
// stopped install, the completion of one that ran to its end (what the previous version
// left over removed, backups dropped, the closed record beside the installed program), and
// the finishing of an install that died. Windows only.
//
// While an install runs, its record is pending in a place that every later start for the
// same application finds: "<local application data>\Varore's Setup\<title>.record". The
// closed record of a completed install is "Setup.record" in the installation folder.
#pragma once

#include <string>

#include "record/install_record.h"
#include "record/record_file.h"

// The closed record's name in the installation folder.
inline constexpr wchar_t kClosedRecordName[] = L"Setup.record";
// The closed record's path in that folder (a drive's root too).
std::wstring ClosedRecordPath(const std::wstring& installFolder);

class InstallRecorder {
public:
    InstallRecorder() = default;
    InstallRecorder(const InstallRecorder&) = delete;
    InstallRecorder& operator=(const InstallRecorder&) = delete;

    // Undoes (or, when it had completed, finishes) what an install of the application
    // that died left pending. The caller holds the application's installation lock. True
    // when an install was undone.
    static bool FinishPending(const std::wstring& applicationTitle);

    // Starts the pending record. False when it cannot be written: then nothing may change.
    // The uninstall key (empty: none) may name the application's installation in another
    // folder, which the completion then removes as the previous version.
    bool Begin(const std::wstring& applicationTitle, const std::wstring& version,
               const std::wstring& installFolder, const std::wstring& uninstallKeyPath);
    // Each returns true once its line is on disk and the change may be made.
    // Every level of the path that is not there yet (created, shallowest first).
    bool BeforeFolderPath(const std::wstring& path, RecordKind kind);
    // A file or shortcut about to be written: one that is there is moved aside first.
    bool BeforeFile(const std::wstring& path, RecordKind kind);
    // A registry value about to be written, with the keys of its path that are not there.
    bool BeforeValue(const std::wstring& keyPath, const std::wstring& valueName);

    // Undoes every recorded change, newest first, and removes the pending record.
    void Rollback();
    // The install ran to its end: removes what the previous installation owned that this
    // one does not list (in this folder, and in the folder it moved from), drops the backups, writes the closed record and removes the
    // pending one.
    void Complete();

private:
    bool Append(const RecordEntry& entry);
    bool KeyExists(const std::wstring& keyPath) const;

    std::wstring pendingPath_;
    RecordJournal journal_;
    InstallRecord record_;
    bool active_ = false;
};
