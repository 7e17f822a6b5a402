// The install's side of the install record: a line before each change, the rollback of a
// stopped install, the completion of one that ran to its end (what the previous version
// left over removed, backups dropped, the closed record beside the installed program), and
// the finishing of an install that died. Windows only.
//
// While an install runs, its record is pending in a place that every later start for the
// same application finds: "<local application data>\Varore's Setup\<title>.record". The
// closed record of a completed install is "Setup.record" in the installation folder.
#pragma once

#include <optional>
#include <string>

#include "record/install_record.h"
#include "record/record_file.h"
#include "record/written_ahead.h"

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
    // The lines of changes about to be made, written ahead: they go to disk together with
    // the first change that needs one of them, so that a group of changes costs one flush.
    // Each change still asks for its line below. A write that fails makes the next change
    // fail. Nothing to write ahead while no record is kept (Recording false).
    bool Recording() const { return active_; }
    void PlanFolderPath(const std::wstring& path, RecordKind kind);
    void PlanFile(const std::wstring& path, RecordKind kind);
    void PlanValue(const std::wstring& keyPath, const std::wstring& valueName);

    // Each returns true once the change's line is on disk and the change may be made: the
    // line written ahead for it, or else a line of its own.
    // Every level of the path that is not there yet (created, shallowest first).
    bool BeforeFolderPath(const std::wstring& path, RecordKind kind);
    // A file or shortcut about to be written: one that is there is moved aside first.
    bool BeforeFile(const std::wstring& path, RecordKind kind);
    // A registry value about to be written, with the keys of its path that are not there.
    bool BeforeValue(const std::wstring& keyPath, const std::wstring& valueName);

    // Undoes every line of the record, newest first (one written ahead whose change was
    // never made leaves what is there), and removes the pending record.
    void Rollback();
    // The install ran to its end: removes what the previous installation owned that this
    // one does not list (in this folder, and in the folder it moved from), drops the backups, writes the closed record and removes the
    // pending one.
    void Complete();

private:
    // What the line of each change would say now.
    std::vector<RecordEntry> FolderLines(const std::wstring& path, RecordKind kind) const;
    RecordEntry FileLine(const std::wstring& path, RecordKind kind) const;
    // The levels of the key path that are not there (created, shallowest first).
    std::vector<RecordEntry> MissingKeyLines(const std::wstring& keyPath) const;
    // Those lines, then the value's.
    std::vector<RecordEntry> ValueLines(const std::wstring& keyPath, const std::wstring& valueName,
                                        std::vector<RecordEntry> missingKeys) const;
    // Writes the line ahead of its change, unless the same line already waits.
    void Plan(RecordEntry entry);
    // The change's line on disk: the one written ahead, or a new one; `entry` becomes the
    // line used (a replaced file's backup path is the line's own). Then the tests' seam.
    bool Before(RecordEntry& entry);
    bool KeyExists(const std::wstring& keyPath) const;

    std::wstring pendingPath_;
    RecordJournal journal_;
    InstallRecord record_;
    WrittenAhead ahead_;
    // The key of the values planned last, with its missing levels.
    struct PlannedKey {
        std::wstring path;
        std::vector<RecordEntry> missingLines;
    };
    std::optional<PlannedKey> plannedKey_;
    bool active_ = false;
};
