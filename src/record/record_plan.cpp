#include "record/record_plan.h"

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

bool Lists(const InstallRecord& record, const RecordEntry& entry, NameEquality same) {
    for (const RecordEntry& listed : record.entries)
        if (SameTarget(listed, entry, same)) return true;
    return false;
}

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
    std::vector<UndoStep> steps;
    for (auto it = oldRecord.entries.rbegin(); it != oldRecord.entries.rend(); ++it) {
        if (!IsOwned(*it) || IsData(it->kind) || Lists(newRecord, *it, same)) continue;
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
    for (const RecordEntry& entry : newRecord.entries) {
        if (Lists(closed, entry, same)) {
            // Listed before: a later line about the same thing can only make it the
            // installation's own (a folder that existed, then was created after all).
            for (RecordEntry& earlier : closed.entries) {
                if (SameTarget(earlier, entry, same) && IsOwned(entry))
                    earlier.change = RecordChange::Installed;
            }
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
        closed.entries.push_back(kept);
    }
    return closed;
}
