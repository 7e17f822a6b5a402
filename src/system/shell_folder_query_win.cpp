/*
 * Collects the folders that ReadShellFolders returns: four are registry values read through one
 * helper, which opens the key for querying and reads at most 260 characters, and the temporary
 * folder comes from GetTempPathW. A failure leaves only that folder empty, and the other folders
 * are still read.
 */
#include <windows.h>

#include "common/registry_string.h"
#include "common/win_handles.h"
#include "system/shell_folder_query.h"

namespace {

const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr DWORD kFolderBufferLength = 260;

// One folder value from the registry (up to 260 characters, its type not looked at), or
// empty text.
std::wstring QueryFolderValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::wstring();
    const UniqueRegistryKey key(opened);
    std::wstring folder;
    // The limit is given in bytes, so 260 characters are 520 bytes.
    if (!ReadBoundedRegistryString(key.get(), valueName, kFolderBufferLength * sizeof(wchar_t),
                                   RegistryValueType::Any, folder)) {
        return std::wstring();
    }
    return folder;
}

std::wstring QueryTempFolder() {
    wchar_t buffer[kFolderBufferLength] = {};
    const DWORD length = GetTempPathW(kFolderBufferLength, buffer);
    // When the buffer is too small, GetTempPathW returns the size it needs, so a length of 260 or
    // more is a result that did not fit.
    if (length == 0 || length >= kFolderBufferLength) return std::wstring();
    return std::wstring(buffer);
}

}  // namespace

ShellFolders ReadShellFolders() {
    ShellFolders folders;
    folders.programFiles = QueryFolderValue(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir");
    folders.temp = QueryTempFolder();
    folders.desktop = QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Desktop");
    folders.documents = QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Personal");
    folders.startMenu = QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Programs");
    return folders;
}
