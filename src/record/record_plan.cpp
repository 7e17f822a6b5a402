#include "record/record_plan.h"

#include <unordered_map>

#include "common/text.h"

namespace {

bool IsData(RecordKind kind) {
    return kind == RecordKind::DataFile || kind == RecordKind::DataFolder;
}

bool IsFolder(RecordKind kind) {
    return kind == RecordKind::Folder || kind == RecordKind::ProgramGroup ||
           kind == RecordKind::DataFolder;
}

// How an owned thing is removed.
UndoAction RemovalAction(RecordKind kind) {
    if (IsFolder(kind)) return UndoAction::RemoveFolder;
    if (kind == RecordKind::Key) return UndoAction::DeleteKey;
    if (kind == RecordKind::Value) return UndoAction::DeleteValue;
    return UndoAction::RemoveFile;
}

// The lines of a record by what they are about, so that finding a thing among thousands
// of lines does not compare it with every one. The key keeps what every comparison of
// names leaves as it is: the length, and each ASCII character that is no letter (a digit,
// a backslash, a dot) in its place; everything else becomes one mark. Two names that a
// comparison finds equal have the same key; two lines of one key are still compared.
class TargetIndex {
public:
    TargetIndex(NameEquality same) : same_(same) {}
    void Add(const RecordEntry& entry, std::size_t index) { lines_[Key(entry)].push_back(index); }
    // The indices of the lines about the same thing as `entry`, in their order.
    std::vector<std::size_t> Find(const std::vector<RecordEntry>& entries,
                                  const RecordEntry& entry) const {
        std::vector<std::size_t> found;
        const auto it = lines_.find(Key(entry));
        if (it == lines_.end()) return found;
        for (const std::size_t index : it->second)
            if (SameTarget(entries[index], entry, same_)) found.push_back(index);
        return found;
    }

private:
    static void AppendKept(const std::wstring& text, std::wstring& key) {
        for (const wchar_t c : text) {
            const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
            key.push_back(c < 0x80 && !letter ? c : L'\x01');
        }
    }
    static std::wstring Key(const RecordEntry& entry) {
        // Files, shortcuts and folders are one kind of thing; keys and values two others.
        std::wstring key(1, entry.kind == RecordKind::Key     ? L'K'
                            : entry.kind == RecordKind::Value ? L'V'
                                                              : L'F');
        AppendKept(entry.path, key);
        if (entry.kind == RecordKind::Value) {
            key.push_back(L'\x02');
            AppendKept(entry.valueName, key);
        }
        return key;
    }

    NameEquality same_;
    std::unordered_map<std::wstring, std::vector<std::size_t>> lines_;
};

}  // namespace

std::wstring BackupPathFor(const std::wstring& path, std::size_t lineNumber) {
    return path + L".~setup-backup-" + DecimalText(static_cast<long long>(lineNumber));
}

bool IsOwned(const RecordEntry& entry) {
    return entry.change != RecordChange::Existed;
}

std::vector<UndoStep> PlanRollback(const InstallRecord& record) {
    std::vector<UndoStep> steps;
    for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it) {
        const RecordEntry& entry = *it;
        UndoStep step;
        step.entry = entry;
        switch (entry.change) {
            case RecordChange::Existed:
                continue;
            case RecordChange::Replaced:
                step.action = entry.kind == RecordKind::Value ? UndoAction::RestoreValue
                                                              : UndoAction::MoveBack;
                break;
            case RecordChange::Created:
            case RecordChange::Installed:
                step.action = RemovalAction(entry.kind);
                break;
        }
        steps.push_back(step);
    }
    return steps;
}

std::vector<UndoStep> PlanRemoval(const InstallRecord& record) {
    std::vector<UndoStep> steps;
    for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it) {
        if (!IsOwned(*it) || IsData(it->kind)) continue;
        steps.push_back(UndoStep{RemovalAction(it->kind), *it});
    }
    return steps;
}

std::vector<UndoStep> PlanUpgradeLeftovers(const InstallRecord& oldRecord,
                                           const InstallRecord& newRecord, NameEquality same) {
    TargetIndex listed(same);
    for (std::size_t i = 0; i < newRecord.entries.size(); ++i) listed.Add(newRecord.entries[i], i);
    std::vector<UndoStep> steps;
    for (auto it = oldRecord.entries.rbegin(); it != oldRecord.entries.rend(); ++it) {
        if (!IsOwned(*it) || IsData(it->kind) || !listed.Find(newRecord.entries, *it).empty())
            continue;
        steps.push_back(UndoStep{RemovalAction(it->kind), *it});
    }
    return steps;
}

std::vector<std::wstring> BackupsToDrop(const InstallRecord& record) {
    std::vector<std::wstring> backups;
    for (const RecordEntry& entry : record.entries) {
        if (entry.change == RecordChange::Replaced && entry.kind != RecordKind::Value)
            backups.push_back(entry.backupPath);
    }
    return backups;
}

InstallRecord CloseRecord(const InstallRecord& newRecord, const InstallRecord* oldRecord,
                          NameEquality same) {
    InstallRecord closed;
    closed.application = newRecord.application;
    closed.version = newRecord.version;
    closed.installFolder = newRecord.installFolder;
    closed.state = RecordState::Complete;
    TargetIndex listed(same);
    for (const RecordEntry& entry : newRecord.entries) {
        const std::vector<std::size_t> earlier = listed.Find(closed.entries, entry);
        if (!earlier.empty()) {
            // Listed before: a later line about the same thing can only make it the
            // installation's own (a folder that existed, then was created after all).
            if (IsOwned(entry))
                for (const std::size_t index : earlier)
                    closed.entries[index].change = RecordChange::Installed;
            continue;
        }
        RecordEntry kept;
        kept.kind = entry.kind;
        kept.path = entry.path;
        kept.valueName = entry.valueName;
        kept.change = RecordChange::Installed;
        if (!IsOwned(entry)) {
            bool ownedBefore = false;
            if (oldRecord != nullptr) {
                for (const RecordEntry& old : oldRecord->entries)
                    if (IsOwned(old) && SameTarget(old, entry, same)) ownedBefore = true;
            }
            if (!ownedBefore) kept.change = RecordChange::Existed;
        }
        listed.Add(kept, closed.entries.size());
        closed.entries.push_back(kept);
    }
    return closed;
}
