#include <windows.h>

#include "common/win_handles.h"
#include "description/setup_description.h"

namespace {

const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr DWORD kFolderBufferLength = 260;

// One folder value from the registry, or empty text. The buffer holds one more zero
// character than the query may fill, so a value stored without its terminating zero
// still ends inside the buffer.
std::wstring QueryFolderValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::wstring();
    const UniqueRegistryKey key(opened);
    wchar_t buffer[kFolderBufferLength + 1] = {};
    DWORD type = 0;  // not looked at
    DWORD size = kFolderBufferLength * sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return std::wstring(buffer);
}

}  // namespace

std::wstring SetupDescription::GetProgramFilesFolder() const {
    return QueryFolderValue(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir");
}

std::wstring SetupDescription::GetTempFolder() const {
    wchar_t buffer[kFolderBufferLength] = {};
    const DWORD length = GetTempPathW(kFolderBufferLength, buffer);
    if (length == 0 || length >= kFolderBufferLength) return std::wstring();
    return std::wstring(buffer);
}

std::wstring SetupDescription::GetDesktopFolder() const {
    return QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Desktop");
}

std::wstring SetupDescription::GetDocumentsFolder() const {
    return QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Personal");
}

std::wstring SetupDescription::GetStartMenuFolder() const {
    return QueryFolderValue(HKEY_CURRENT_USER, kShellFoldersKey, L"Programs");
}
