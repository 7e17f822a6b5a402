#include "common/win_handles.h"
#include "install/shortcut.h"

namespace {

// Acrobat and Acrobat Reader each leave one of these keys for the user who runs them.
constexpr const wchar_t* kReaderKeys[] = {
    L"Software\\Adobe\\Adobe Acrobat",
    L"Software\\Adobe\\Acrobat Reader",
};

// Existence only: any failure to open (missing key, no access) counts as absent.
bool CurrentUserKeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueRegistryKey closeAtOnce(key);
    return true;
}

}  // namespace

bool IsReaderInstalled() {
    bool found = false;
    for (const wchar_t* path : kReaderKeys) {
        if (CurrentUserKeyExists(path)) found = true;  // every key is looked at
    }
    return found;
}
