/*
 * Turns an uninstall key's InstallLocation or UninstallString text into one normalized folder
 * form, and checks whether a closed record read from a folder is a completed installation of the
 * named application made in that very folder.
 */
#include "record/previous_installation.h"

#include "common/path_text.h"

namespace {

constexpr wchar_t kUninstallOption[] = L" -uninstall";

// "C:\Old\" and "C:\Old" alike as "C:\Old"; "C:" and "C:\" as "C:\".
std::wstring Normalized(std::wstring folder) {
    folder = WithoutTrailingBackslashes(folder);
    if (folder.size() == 2 && IsDriveRoot(folder)) folder += L'\\';
    return folder;
}

}  // namespace

std::wstring FolderOfInstallLocation(const std::wstring& location) {
    return Normalized(location);
}

std::wstring FolderOfUninstallCommand(const std::wstring& command) {
    std::wstring program;
    if (!command.empty() && command[0] == L'"') {
        // Quoted: the program is the text between the first two quotes; an unclosed quote names
        // nothing.
        const std::size_t close = command.find(L'"', 1);
        if (close == std::wstring::npos) return {};
        program = command.substr(1, close - 1);
    } else {
        const std::size_t option = command.rfind(kUninstallOption);
        if (option == std::wstring::npos) return {};
        program = command.substr(0, option);
    }
    const std::wstring folder = FolderOfPath(program);
    // A program text with an empty last level names no program, so no folder.
    if (folder.empty() || LastPathLevel(program).empty()) return {};
    return Normalized(folder);
}

bool IsInstallationOf(const InstallRecord& record, const std::wstring& folder,
                      const std::wstring& applicationTitle, NameEquality same) {
    if (record.state != RecordState::Complete || applicationTitle.empty() ||
        !same(record.application, applicationTitle)) {
        return false;
    }
    // Exactly the folder the record was made in, in the form the install keeps it.
    if (folder.empty() || Normalized(folder) != folder ||
        !same(Normalized(record.installFolder), folder)) {
        return false;
    }
    // A drive root passes only as "C:\", the three-character form Normalized produces.
    return IsInstallationFolder(folder) || (folder.size() == 3 && IsDriveRoot(folder));
}

bool IsRecordOwnLine(const RecordEntry& entry, const std::wstring& recordPath, NameEquality same) {
    return entry.kind == RecordKind::File && same(entry.path, recordPath);
}
