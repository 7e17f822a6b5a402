// Registry keys and string values of the tests, read and removed without the program's code.
#include "test_support/registry.h"

#include <vector>

namespace test_support {

bool DeleteRegistryTree(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    // A key that cannot be opened counts as success only when it does not exist, for example when
    // it was already deleted.
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
        return !RegistryKeyExists(root, subKey);
    }
    std::vector<std::wstring> children;
    wchar_t name[256];
    // Subkey names are collected first and the key is closed before any deletion, since deleting
    // while enumerating would shift the indices.
    for (DWORD index = 0;; ++index) {
        // length is reset each round because RegEnumKeyExW overwrites it with the length of the
        // name it read.
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        children.emplace_back(name, length);
    }
    RegCloseKey(key);
    // RegDeleteKeyW removes only keys without subkeys, so the children are deleted first, depth
    // first.
    for (const std::wstring& child : children) DeleteRegistryTree(root, subKey + L"\\" + child);
    RegDeleteKeyW(root, subKey.c_str());
    return !RegistryKeyExists(root, subKey);
}

bool RegistryKeyExists(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool ReadRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                        std::wstring& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    // One extra zero wchar_t keeps the text terminated even when the stored data has no
    // terminator.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    // Data is fetched only for REG_SZ; a missing value or another type fails below.
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    value = buffer.data();
    return true;
}

bool WriteRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         const std::wstring& value) {
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key, or creates it together with any missing keys on the path.
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG status =
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace test_support
