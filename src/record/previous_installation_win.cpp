#include "record/previous_installation.h"

#include <windows.h>

#include "common/path_text.h"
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

// The folder's closed record, when it is one of the application made there.
bool ReadInstallation(const std::wstring& folder, const std::wstring& applicationTitle,
                      InstallRecord& record) {
    return ReadRecordFile(ClosedRecordPath(folder), record) &&
           IsInstallationOf(record, folder, applicationTitle, SameNameOnSystem);
}

}  // namespace

std::wstring FindPreviousInstallation(const std::wstring& applicationTitle,
                                      const std::wstring& uninstallKeyPath,
                                      const std::wstring& installFolder) {
    if (uninstallKeyPath.empty()) return {};
    const std::wstring candidates[] = {
        FolderOfInstallLocation(ReadText(uninstallKeyPath, L"InstallLocation")),
        FolderOfUninstallCommand(ReadText(uninstallKeyPath, L"UninstallString")),
    };
    const std::wstring target = WithTrailingBackslash(installFolder);
    for (const std::wstring& folder : candidates) {
        // The same folder: the install finds the record there itself.
        if (folder.empty() || SameNameOnSystem(WithTrailingBackslash(folder), target)) continue;
        InstallRecord record;
        if (ReadInstallation(folder, applicationTitle, record)) return folder;
    }
    return {};
}

bool RemovePreviousInstallation(const InstallRecord& newRecord, InstallRecord& previous) {
    const std::wstring& folder = newRecord.previousFolder;
    if (folder.empty()) return false;
    const std::wstring recordPath = ClosedRecordPath(folder);
    const bool found = ReadInstallation(folder, newRecord.application, previous);
    if (found) {
        std::vector<UndoStep> steps;
        std::vector<UndoStep> folders;
        for (const UndoStep& step : PlanUpgradeLeftovers(previous, newRecord, SameNameOnSystem)) {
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
