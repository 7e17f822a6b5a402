#include "record/install_recorder.h"

#include <windows.h>

#include <shlobj.h>

#include "common/two_at_a_time.h"
#include "common/win_handles.h"
#include "record/fault_seam.h"
#include "record/previous_installation.h"
#include "record/record_plan.h"
#include "record/record_undo.h"
#include "registry/registry_access.h"
#include "registry/registry_path.h"

namespace {

constexpr wchar_t kPendingFolderName[] = L"Varore's Setup";
constexpr wchar_t kPendingExtension[] = L".record";

std::wstring AskPendingFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    if (folder[0] == L'\0') return {};
    return std::wstring(folder) + L"\\" + kPendingFolderName;
}

// Asked once: an install needs it four times, and the shell's answer takes a
// millisecond under Wine.
const std::wstring& PendingFolder() {
    static const std::wstring folder = AskPendingFolder();
    return folder;
}

// The title as a file name: characters that names may not hold become "_".
std::wstring PendingPath(const std::wstring& applicationTitle) {
    const std::wstring& folder = PendingFolder();
    if (folder.empty()) return {};
    std::wstring name = applicationTitle;
    for (wchar_t& c : name) {
        if (c < 0x20 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) c = L'_';
    }
    return folder + L"\\" + name + kPendingExtension;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes the pending record and its folder when that holds nothing else.
void RemovePending(const std::wstring& pendingPath) {
    DeleteFileW(pendingPath.c_str());
    RemoveDirectoryW(PendingFolder().c_str());  // fails while other records are pending
}

// Every level of the path after the drive, shallowest first.
std::vector<std::wstring> PathLevels(const std::wstring& path) {
    std::vector<std::wstring> levels;
    std::size_t end = path.find(L'\\');
    while (end != std::wstring::npos) {
        end = path.find(L'\\', end + 1);
        const std::wstring level = path.substr(0, end == std::wstring::npos ? path.size() : end);
        if (!level.empty() && level.back() != L'\\') levels.push_back(level);
    }
    return levels;
}

// The closed record of the installation in that folder; false when there is none.
bool ReadClosedRecord(const std::wstring& installFolder, InstallRecord& record) {
    return ReadRecordFile(ClosedRecordPath(installFolder), record) &&
           record.state == RecordState::Complete;
}

// The end of a completed install: the previous version's leftovers and the backups go, the
// closed record takes the previous one's place. Each part may run again after a death.
void FinishCompleted(const InstallRecord& record, const std::wstring& pendingPath) {
    const std::wstring closedPath = ClosedRecordPath(record.installFolder);
    InstallRecord previous;
    const bool upgrade = ReadClosedRecord(record.installFolder, previous);
    if (upgrade) {
        // The old record stays until the closed record below takes its place in one rename:
        // a death before that finds it again.
        std::vector<UndoStep> leftovers;
        for (const UndoStep& step : PlanUpgradeLeftovers(previous, record, SameNameOnSystem)) {
            if (!IsRecordOwnLine(step.entry, closedPath, SameNameOnSystem)) leftovers.push_back(step);
        }
        CarryOutAll(WithoutNewInstallsOwn(leftovers, record));
    }
    // The version that was installed elsewhere: what it owned and this one uses (the
    // program group of the same version, say) becomes this installation's.
    InstallRecord moved;
    const bool movedFrom = RemovePreviousInstallation(record, moved);
    if (movedFrom) {
        previous.entries.insert(previous.entries.end(), moved.entries.begin(), moved.entries.end());
    }
    const std::vector<std::wstring> backups = BackupsToDrop(record);
    ForEachTwoAtATime(backups.size(),
                      [&](std::size_t i, bool) { DeleteFileW(backups[i].c_str()); });
    InstallRecord closed =
        CloseRecord(record, upgrade || movedFrom ? &previous : nullptr, SameNameOnSystem);
    // The record itself belongs to the installation: the uninstall removes it last.
    RecordEntry self;
    self.kind = RecordKind::File;
    self.change = RecordChange::Installed;
    self.path = closedPath;
    bool listed = false;
    for (const RecordEntry& entry : closed.entries)
        listed |= SameTarget(entry, self, SameNameOnSystem);
    if (!listed) closed.entries.push_back(self);
    ReplaceRecordFile(closedPath, closed);  // without it the description still guides removal
    RemovePending(pendingPath);
}

}  // namespace

std::wstring ClosedRecordPath(const std::wstring& installFolder) {
    if (!installFolder.empty() && installFolder.back() == L'\\')
        return installFolder + kClosedRecordName;
    return installFolder + L"\\" + kClosedRecordName;
}

bool InstallRecorder::FinishPending(const std::wstring& applicationTitle) {
    const std::wstring pendingPath = PendingPath(applicationTitle);
    if (pendingPath.empty() || !Exists(pendingPath)) return false;
    InstallRecord record;
    // A record that cannot be read is left for a person to look at: acting on a guess
    // could remove what is not the install's.
    if (!ReadRecordFile(pendingPath, record)) return false;
    if (record.state == RecordState::Pending) {
        CarryOutAll(PlanRollback(record));
        RemovePending(pendingPath);
        return true;
    }
    FinishCompleted(record, pendingPath);
    return false;
}

bool InstallRecorder::Begin(const std::wstring& applicationTitle, const std::wstring& version,
                            const std::wstring& installFolder,
                            const std::wstring& uninstallKeyPath) {
    if (!RecordKept()) return true;  // the benchmark's install without a record
    pendingPath_ = PendingPath(applicationTitle);
    if (pendingPath_.empty()) return false;
    const std::wstring& folder = PendingFolder();
    // The pending folder is the record's own: left when it holds another application's.
    if (!Exists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return false;
    record_ = InstallRecord{};
    ahead_ = WrittenAhead{};
    plannedKey_.reset();
    record_.application = applicationTitle;
    record_.version = version;
    record_.installFolder = installFolder;
    // "C:\App\" is kept as "C:\App"; a drive's root keeps its backslash.
    while (!record_.installFolder.empty() && record_.installFolder.back() == L'\\' &&
           record_.installFolder.size() > 3) {
        record_.installFolder.pop_back();
    }
    // Read before anything changes: the install rewrites the key's values.
    record_.previousFolder =
        FindPreviousInstallation(applicationTitle, uninstallKeyPath, record_.installFolder);
    if (!journal_.Begin(pendingPath_, record_)) {
        RemoveDirectoryW(folder.c_str());
        return false;
    }
    active_ = true;
    return true;
}

std::vector<RecordEntry> InstallRecorder::FolderLines(const std::wstring& path,
                                                      RecordKind kind) const {
    std::vector<RecordEntry> lines;
    const std::vector<std::wstring> levels = PathLevels(path);
    for (const std::wstring& level : levels) {
        if (Exists(level)) continue;
        RecordEntry entry;
        entry.kind = kind;
        entry.change = RecordChange::Created;
        entry.path = level;
        lines.push_back(entry);
    }
    if (!lines.empty() || levels.empty()) return lines;
    // The folder is there already and used as it is: no change, but its line lets the
    // completion pass on what the previous installation owned and this one still uses
    // (the installation folder, the program group), and keeps them from its leftovers.
    RecordEntry entry;
    entry.kind = kind;
    entry.change = RecordChange::Existed;
    entry.path = levels.back();
    lines.push_back(entry);
    return lines;
}

RecordEntry InstallRecorder::FileLine(const std::wstring& path, RecordKind kind) const {
    RecordEntry entry;
    entry.kind = kind;
    entry.path = path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder of that name makes the copy fail: nothing to move aside.
    const bool there =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    entry.change = there ? RecordChange::Replaced : RecordChange::Created;
    return entry;
}

std::vector<RecordEntry> InstallRecorder::MissingKeyLines(const std::wstring& keyPath) const {
    std::vector<RecordEntry> lines;
    RegistryRoot root = RegistryRoot::None;
    std::vector<std::wstring> names;
    // The key there already (every value after the first, an upgrade's all): one question.
    // Otherwise the levels that are missing, found from the deepest up.
    if (!SplitRegistryKeyPath(keyPath, root, names) || names.empty() || KeyExists(keyPath))
        return lines;
    // The root's name as the path spells it, then each level below it.
    std::vector<std::wstring> levels;
    std::wstring level = keyPath.substr(0, keyPath.find(L'\\'));
    for (const std::wstring& name : names) levels.push_back(level += L"\\" + name);
    std::size_t missing = levels.size() - 1;  // the key itself is missing
    while (missing > 0 && !KeyExists(levels[missing - 1])) --missing;
    for (; missing < levels.size(); ++missing) {
        RecordEntry key;
        key.kind = RecordKind::Key;
        key.change = RecordChange::Created;
        key.path = levels[missing];
        lines.push_back(key);
    }
    return lines;
}

std::vector<RecordEntry> InstallRecorder::ValueLines(const std::wstring& keyPath,
                                                     const std::wstring& valueName,
                                                     std::vector<RecordEntry> missingKeys) const {
    RecordEntry value;
    value.kind = RecordKind::Value;
    value.path = keyPath;
    value.valueName = valueName;
    // A key that is missing holds no value to read.
    value.change = missingKeys.empty() && ReadRegistryData(keyPath, valueName, value.oldData)
                       ? RecordChange::Replaced
                       : RecordChange::Created;
    if (value.change == RecordChange::Created) value.oldData = RegistryData{};
    missingKeys.push_back(value);
    return missingKeys;
}

void InstallRecorder::Plan(RecordEntry entry) {
    if (!active_) return;
    // A folder or key of two paths is written once; a file written twice is the second
    // change's own line (by then the file is there).
    const bool level = entry.kind != RecordKind::File && entry.kind != RecordKind::Shortcut &&
                       entry.kind != RecordKind::DataFile && entry.kind != RecordKind::Value;
    if (level && ahead_.Waits(record_.entries, entry, SameNameOnSystem)) return;
    // Numbered by its line, so that a file replaced twice keeps both states.
    if (entry.change == RecordChange::Replaced && entry.kind != RecordKind::Value)
        entry.backupPath = BackupPathFor(entry.path, record_.entries.size() + 1);
    journal_.Write(entry);  // a failed write fails the next flush, so the next change
    ahead_.Add(record_.entries.size());
    record_.entries.push_back(entry);
}

void InstallRecorder::PlanFolderPath(const std::wstring& path, RecordKind kind) {
    for (const RecordEntry& entry : FolderLines(path, kind)) Plan(entry);
}

void InstallRecorder::PlanFile(const std::wstring& path, RecordKind kind) {
    Plan(FileLine(path, kind));
}

void InstallRecorder::PlanValue(const std::wstring& keyPath, const std::wstring& valueName) {
    // Nothing changes while the lines are planned: the missing levels of a key that the
    // values before named are known (under Wine each question is a round trip).
    if (!plannedKey_ || !SameNameOnSystem(plannedKey_->path, keyPath)) {
        plannedKey_ = PlannedKey{keyPath, MissingKeyLines(keyPath)};
    }
    for (const RecordEntry& entry : ValueLines(keyPath, valueName, plannedKey_->missingLines))
        Plan(entry);
}

bool InstallRecorder::Before(RecordEntry& entry) {
    if (!active_) return true;  // nothing recorded, nothing refused (no install running)
    const std::size_t ahead = ahead_.Take(record_.entries, entry, SameNameOnSystem);
    if (ahead != WrittenAhead::kNone) {
        entry = record_.entries[ahead];
        if (!journal_.Flush()) return false;
    } else {
        if (entry.change == RecordChange::Replaced && entry.kind != RecordKind::Value)
            entry.backupPath = BackupPathFor(entry.path, record_.entries.size() + 1);
        if (!journal_.Append(entry)) return false;
        record_.entries.push_back(entry);
    }
    // The tests' failure of this change comes after its line is on disk, as a real one
    // would, and before anything of the change is made. A folder used as it was is no
    // change.
    return entry.change == RecordChange::Existed || !InjectedFault();
}

bool InstallRecorder::BeforeFolderPath(const std::wstring& path, RecordKind kind) {
    for (RecordEntry& entry : FolderLines(path, kind))
        if (!Before(entry)) return false;
    return true;
}

bool InstallRecorder::BeforeFile(const std::wstring& path, RecordKind kind) {
    RecordEntry entry = FileLine(path, kind);
    if (!Before(entry)) return false;
    if (entry.change != RecordChange::Replaced || !active_) return true;
    // Only a read-only file needs its attribute cleared (setting it is one more round
    // trip for every replaced file).
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return MoveAside(path, entry.backupPath);
}

bool InstallRecorder::KeyExists(const std::wstring& keyPath) const {
    // A key is there when it opens; its default value need not be.
    HKEY rootKey = nullptr;
    std::wstring subKey;
    if (!SplitRegistrySubKey(keyPath, rootKey, subKey)) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(rootKey, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const UniqueRegistryKey opened(key);
    return true;
}

bool InstallRecorder::BeforeValue(const std::wstring& keyPath, const std::wstring& valueName) {
    for (RecordEntry& entry : ValueLines(keyPath, valueName, MissingKeyLines(keyPath)))
        if (!Before(entry)) return false;
    return true;
}

void InstallRecorder::Rollback() {
    if (!active_) return;
    active_ = false;
    journal_.Close();
    // Lines written ahead of changes never made are left out: a thing that appeared since
    // at such a path is not this install's. (A record read back after a death undoes them
    // too; what was not there when they were written is removed.)
    CarryOutAll(PlanRollback(ahead_.Made(record_)));
    RemovePending(pendingPath_);
}

void InstallRecorder::Complete() {
    if (!active_) return;
    active_ = false;
    // From this line on a death finishes the install instead of undoing it.
    journal_.AppendState(RecordState::Committing);
    journal_.Close();
    FinishCompleted(ahead_.Made(record_), pendingPath_);
}
