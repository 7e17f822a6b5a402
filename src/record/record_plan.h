// What to do with a record: undo a failed install, remove a closed installation, remove
// what an upgrade no longer installs, and the closed record of a completed install.
// Portable: decisions over the record; the Win32 half carries them out.
#pragma once

#include <string>
#include <vector>

#include "record/install_record.h"

enum class UndoAction {
    RemoveFile,    // a file or shortcut (gone already counts as done)
    RemoveFolder,  // a folder, only when empty (a folder holding others' files stays)
    MoveBack,      // the backup back to the path, replacing what is there
    DeleteKey,     // a registry key, only when it holds nothing any more
    DeleteValue,   // a registry value
    RestoreValue,  // a registry value's old type and data written back
};

struct UndoStep {
    UndoAction action = UndoAction::RemoveFile;
    RecordEntry entry;  // the line it undoes
};

// The undoing of an install that did not complete, newest first: what it created is
// removed, what it replaced is put back, what existed is left alone. Data files and the
// data folder are undone too: they did not exist before (or are put back from backup).
std::vector<UndoStep> PlanRollback(const InstallRecord& record);

// The uninstall of a closed installation, newest first: everything the installation owns
// except the data files and the data folder, which stay with the user.
std::vector<UndoStep> PlanRemoval(const InstallRecord& record);

// After an upgrade completed: what the old installation owns that the new record does
// not list at all, newest first (data files and the data folder excepted).
std::vector<UndoStep> PlanUpgradeLeftovers(const InstallRecord& oldRecord,
                                           const InstallRecord& newRecord,
                                           NameEquality same = SameNameAscii);

// The backups that a completed install no longer needs: the replaced files' backups.
std::vector<std::wstring> BackupsToDrop(const InstallRecord& record);

// The record of a completed install: each thing once (its first line), the install's
// own things Installed, a thing that existed Installed when the previous installation
// owned it (an upgrade uses the old version's folders) and Existed otherwise. Header from
// the new record; the state Complete. oldRecord may be null (a first install).
InstallRecord CloseRecord(const InstallRecord& newRecord, const InstallRecord* oldRecord,
                          NameEquality same = SameNameAscii);

// Where a file about to be replaced is moved aside: beside it (so on the same volume, and
// the move is a rename), named after it and the line's number in the record.
std::wstring BackupPathFor(const std::wstring& path, std::size_t lineNumber);

// Whether the line's thing belongs to the installation (it removes it).
bool IsOwned(const RecordEntry& entry);
