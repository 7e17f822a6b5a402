// The install's record written ahead: the lines of every change the steps are about to
// make, before the first of them, so that the whole install costs one flush of the record
// instead of one per change. Each step still asks the recorder for its change's line just
// before it makes the change; where this list missed a change, or the computer changed
// since, the change gets a line of its own then (and a flush). A line here whose change is
// never made (a stop comes first, a shortcut is not made) is undone harmlessly.
#include <windows.h>

#include "common/path_text.h"
#include "files/file_operations.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"

void InstallProcedure::RecordChangesAhead() {
    if (!recorder_.Recording()) return;
    SetupDescription& description = in_.description;
    recorder_.PlanFolderPath(in_.installFolder, RecordKind::Folder);
    const std::wstring group = ProgramGroupPath();
    if (!group.empty()) recorder_.PlanFolderPath(group, RecordKind::ProgramGroup);

    std::wstring path, shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, true);
        if (entry.removalOnly) continue;
        if (entry.isFolder) {
            const std::wstring destination = JoinPath(in_.installFolder, entry.sourcePath);
            recorder_.PlanFolderPath(destination, RecordKind::Folder);
            for (const std::wstring& name : ListFilesIn(entry.sourcePath))
                recorder_.PlanFile(JoinPath(destination, name), RecordKind::File);
        } else {
            recorder_.PlanFile(ApplicationFilePath(entry), RecordKind::File);
        }
        if (!entry.hasShortcut) continue;
        const std::wstring desktopLink = DesktopLinkPath(entry);
        if (!desktopLink.empty()) recorder_.PlanFile(desktopLink, RecordKind::Shortcut);
        if (!group.empty()) recorder_.PlanFile(StartMenuLinkPath(entry), RecordKind::Shortcut);
    }

    const std::wstring dataFolder = DataFolderPath();
    const bool hasData = description.GetFirstDataFile(path, shortcut);
    if (hasData && !dataFolder.empty()) {
        recorder_.PlanFolderPath(dataFolder, RecordKind::DataFolder);
        for (bool more = hasData; more; more = description.GetNextDataFile(path, shortcut)) {
            const InstallEntry entry = ReadInstallEntry(path, shortcut, false);
            const std::wstring file = JoinPath(dataFolder, LastPathLevel(entry.path));
            // A data file that is there already is kept, not written.
            if (entry.removalOnly || GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
                continue;
            recorder_.PlanFile(file, RecordKind::DataFile);
        }
    }

    std::wstring type, keyPath, valueName, data;
    for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data);
         more; more = description.GetNextUninstallRegistrySetting(type, keyPath, valueName, data)) {
        if (type != L"REG_SZ" && type != L"REG_DWORD") break;  // the install stops there
        recorder_.PlanValue(keyPath, valueName);
    }
}
