#include "record/previous_installation.h"

#include <windows.h>

#include <map>
#include <set>
#include <tuple>

#include "common/path_text.h"
#include "common/win_handles.h"
#include "record/install_recorder.h"
#include "record/record_file.h"
#include "record/record_plan.h"
#include "record/record_undo.h"

namespace {

// A REG_SZ value's text; empty for any other type or a value that is not there.
std::wstring ReadText(const std::wstring& keyPath, const wchar_t* valueName) {
    RegistryData data;
    if (!ReadRegistryData(keyPath, valueName, data) || data.type != REG_SZ) return {};
    std::wstring text(data.bytes.size() / sizeof(wchar_t), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(data.bytes[2 * i] | (data.bytes[2 * i + 1] << 8));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

// A file or folder on disk, whatever its name's spelling: its volume and file index.
using DiskIdentity = std::tuple<DWORD, DWORD, DWORD>;

bool IdentityOf(const std::wstring& path, DiskIdentity& identity) {
    const UniqueHandle handle = MakeFileHandle(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return false;
    identity = DiskIdentity(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return true;
}

// Two names of one folder on disk ("C:\PROGRA~1\App" and "C:\Program Files\App", say).
// False when either cannot be opened.
bool SameFolderOnDisk(const std::wstring& a, const std::wstring& b) {
    DiskIdentity first;
    DiskIdentity second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

bool IsRegistry(RecordKind kind) {
    return kind == RecordKind::Key || kind == RecordKind::Value;
}

// Another folder than the installation's own, by name and on disk: the installation's own
// record is the same-folder upgrade's, and its files are the new install's.
bool IsOtherFolder(const std::wstring& folder, const std::wstring& installFolder) {
    return !SameNameOnSystem(WithTrailingBackslash(folder), WithTrailingBackslash(installFolder)) &&
           !SameFolderOnDisk(folder, installFolder);
}

// The folder's closed record, when it is one of the application made there.
bool ReadInstallation(const std::wstring& folder, const std::wstring& applicationTitle,
                      InstallRecord& record) {
    return ReadRecordFile(ClosedRecordPath(folder), record) &&
           IsInstallationOf(record, folder, applicationTitle, SameNameOnSystem);
}

}  // namespace

std::vector<UndoStep> WithoutNewInstallsOwn(const std::vector<UndoStep>& steps,
                                            const InstallRecord& newRecord) {
    // Only a leftover that is on disk can be one of the new install's own under another
    // spelling, and only in a folder that holds such a leftover: the new install's files
    // elsewhere are not opened (an upgrade of thousands of files drops a few).
    std::map<std::size_t, DiskIdentity> onDisk;
    std::set<DiskIdentity> leftoverFolders;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        DiskIdentity identity;
        DiskIdentity folder;
        if (IsRegistry(steps[i].entry.kind) || !IdentityOf(steps[i].entry.path, identity)) continue;
        onDisk[i] = identity;
        if (IdentityOf(FolderOfPath(WithoutTrailingBackslashes(steps[i].entry.path)), folder))
            leftoverFolders.insert(folder);
    }
    if (onDisk.empty()) return steps;
    std::map<std::wstring, bool> holdsLeftover;  // by the folder's name as written
    std::set<DiskIdentity> own;
    for (const RecordEntry& entry : newRecord.entries) {
        if (IsRegistry(entry.kind)) continue;
        const std::wstring folder = FolderOfPath(WithoutTrailingBackslashes(entry.path));
        auto known = holdsLeftover.find(folder);
        if (known == holdsLeftover.end()) {
            DiskIdentity identity;
            const bool holds = IdentityOf(folder, identity) && leftoverFolders.count(identity) != 0;
            known = holdsLeftover.emplace(folder, holds).first;
        }
        DiskIdentity identity;
        if (known->second && IdentityOf(entry.path, identity)) own.insert(identity);
    }
    std::vector<UndoStep> kept;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto found = onDisk.find(i);
        if (found != onDisk.end() && own.count(found->second) != 0) continue;
        kept.push_back(steps[i]);
    }
    return kept;
}

std::wstring FindPreviousInstallation(const std::wstring& applicationTitle,
                                      const std::wstring& uninstallKeyPath,
                                      const std::wstring& installFolder) {
    if (uninstallKeyPath.empty()) return {};
    const std::wstring candidates[] = {
        FolderOfInstallLocation(ReadText(uninstallKeyPath, L"InstallLocation")),
        FolderOfUninstallCommand(ReadText(uninstallKeyPath, L"UninstallString")),
    };
    for (const std::wstring& folder : candidates) {
        // The same folder: the install finds the record there itself.
        if (folder.empty() || !IsOtherFolder(folder, installFolder)) continue;
        InstallRecord record;
        if (ReadInstallation(folder, applicationTitle, record)) return folder;
    }
    return {};
}

bool RemovePreviousInstallation(const InstallRecord& newRecord, InstallRecord& previous) {
    const std::wstring& folder = newRecord.previousFolder;
    if (folder.empty() || !IsOtherFolder(folder, newRecord.installFolder)) return false;
    const std::wstring recordPath = ClosedRecordPath(folder);
    const bool found = ReadInstallation(folder, newRecord.application, previous);
    if (found) {
        std::vector<UndoStep> steps;
        std::vector<UndoStep> folders;
        for (const UndoStep& step : WithoutNewInstallsOwn(
                 PlanUpgradeLeftovers(previous, newRecord, SameNameOnSystem), newRecord)) {
            if (IsRecordOwnLine(step.entry, recordPath, SameNameOnSystem)) continue;
            steps.push_back(step);
            if (step.action == UndoAction::RemoveFolder) folders.push_back(step);
        }
        CarryOutAll(steps);
        // The record goes last: until then a death leaves it to guide the next attempt.
        SetFileAttributesW(recordPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(recordPath.c_str())) return true;
        CarryOutAll(folders);  // the folders that held the record
    } else if (GetFileAttributesW(recordPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return false;  // another record now: nothing there is this install's to touch
    }
    // Its record gone (here or by an earlier attempt that died): the folder when empty,
    // never a drive's root.
    if (IsInstallationFolder(folder)) RemoveDirectoryW(folder.c_str());
    return found;
}
