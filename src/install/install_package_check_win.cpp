// The install procedure's checks of a signed package: before anything is written, every
// file that the copies will read must match its hash in Setup.sig; after each copy, the
// copy must still hold those bytes (the source may change in between), or it is deleted.
// With the package off, nothing here reads a file.
#include <windows.h>

#include <vector>

#include "common/file_bytes.h"
#include "files/file_operations.h"
#include "files/file_operations_paths.h"
#include "install/install_procedure.h"
#include "install/install_rules.h"
#include "language/language_lines.h"
#include "package/signed_package.h"

bool InstallProcedure::CheckPackageFile(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    if (ReadFileBytes(path, FileSharing::ShareAll, bytes) == FileReadResult::Read &&
        in_.package.Check(path, bytes) == PackageFileCheck::Matches) {
        return true;
    }
    return Stop(language_line::kCopyFailed, Line(language_line::kCopyFailed) + L" " + path);
}

bool InstallProcedure::CheckPackageFiles() {
    if (!in_.package.IsOn()) return true;
    SetupDescription& description = in_.description;
    std::wstring path, shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, true);
        if (entry.removalOnly) continue;
        if (!entry.isFolder) {
            if (!CheckPackageFile(entry.path)) return false;
            continue;
        }
        for (const std::wstring& name : ListFilesIn(entry.sourcePath)) {
            if (!CheckPackageFile(JoinPath(entry.sourcePath, name))) return false;
        }
    }
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        const InstallEntry entry = ReadInstallEntry(path, shortcut, false);
        if (!entry.removalOnly && !CheckPackageFile(entry.path)) return false;
    }
    return true;
}

bool InstallProcedure::CheckCopy(const std::wstring& source, const std::wstring& folder) {
    if (!in_.package.IsOn()) return true;
    const std::wstring name = LastPathLevel(source);
    std::vector<unsigned char> bytes;
    if (ReadFileBytes(JoinPath(folder, name), FileSharing::ShareAll, bytes) ==
            FileReadResult::Read &&
        in_.package.Check(source, bytes) == PackageFileCheck::Matches) {
        return true;
    }
    DeleteFileInFolder(folder, name);
    return Stop(language_line::kCopyFailed, Line(language_line::kCopyFailed) + L" " + source);
}

bool InstallProcedure::CheckFolderCopies(const std::wstring& sourceFolder,
                                         const std::wstring& parent) {
    if (!in_.package.IsOn()) return true;
    // Every file now in the source folder was copied: one added since the first check
    // is not listed, and its copy goes as well.
    const std::wstring destination = JoinPath(parent, sourceFolder);
    for (const std::wstring& name : ListFilesIn(sourceFolder)) {
        if (!CheckCopy(JoinPath(sourceFolder, name), destination)) return false;
    }
    return true;
}
