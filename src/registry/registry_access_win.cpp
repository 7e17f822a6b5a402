/*
 * Turns registry path texts into Win32 key handles. SplitRegistryKeyPath splits each path into a
 * root and key names; the root becomes a predefined HKEY, and the names are joined into one sub
 * key path that is opened or created in a single call. Each read, write or delete opens its key,
 * acts on one value or sub key, and leaves the closing of the handle to UniqueRegistryKey.
 */
#include "registry/registry_access.h"

#include <vector>

#include "common/registry_string.h"
#include "registry/registry_path.h"

namespace {

// Writers need both query and set access; the open-only path asks for query access alone.
constexpr REGSAM kKeyAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;
// The read buffer holds 199 characters and the terminating zero.
constexpr DWORD kReadBufferChars = 200;

}  // namespace

// RegistryRoot::None breaks to the null return below, which is also what any root missing from
// this switch gets.
HKEY PredefinedKey(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RegistryRoot::CurrentUser:
            return HKEY_CURRENT_USER;
        case RegistryRoot::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RegistryRoot::Users:
            return HKEY_USERS;
        case RegistryRoot::PerformanceData:
            return HKEY_PERFORMANCE_DATA;
        case RegistryRoot::CurrentConfig:
            return HKEY_CURRENT_CONFIG;
        case RegistryRoot::DynData:
            return HKEY_DYN_DATA;
        case RegistryRoot::None:
            break;
    }
    return nullptr;
}

bool SplitRegistrySubKey(const std::wstring& keyPath, HKEY& root, std::wstring& subKey) {
    RegistryRoot rootName = RegistryRoot::None;
    std::vector<std::wstring> names;
    // A path naming only a root is refused, because there would be no sub key to hand back.
    if (!SplitRegistryKeyPath(keyPath, rootName, names) || names.empty()) return false;
    root = PredefinedKey(rootName);
    subKey = JoinRegistryKeyNames(names);
    // subKey is filled in even when the root maps to no key; the result is false then.
    return root != nullptr;
}

HKEY RegistryAccess::RootKeyFromPath(const std::wstring& path) const {
    return PredefinedKey(RegistryRootFromPath(path));
}

UniqueRegistryKey RegistryAccess::OpenKeyPath(const std::wstring& keyPath) const {
    return OpenWholeKeyPath(keyPath, KeyOpening::CreateMissing);
}

UniqueRegistryKey RegistryAccess::OpenExistingKeyPath(const std::wstring& keyPath) const {
    return OpenWholeKeyPath(keyPath, KeyOpening::OpenOnly);
}

UniqueRegistryKey RegistryAccess::OpenWholeKeyPath(const std::wstring& keyPath,
                                                   KeyOpening opening) const {
    RegistryRoot root = RegistryRoot::None;
    std::vector<std::wstring> keyNames;
    if (!SplitRegistryKeyPath(keyPath, root, keyNames)) return nullptr;
    const HKEY rootKey = PredefinedKey(root);
    const REGSAM access = opening == KeyOpening::CreateMissing ? kKeyAccess : KEY_QUERY_VALUE;

    HKEY opened = nullptr;
    if (keyNames.empty()) {
        // A handle of its own, so that the caller's close never closes a predefined key.
        if (RegOpenKeyExW(rootKey, nullptr, 0, access, &opened) != ERROR_SUCCESS) return nullptr;
        return UniqueRegistryKey(opened);
    }
    // The whole path in one call: the system creates (or opens) every level of it, one
    // round trip instead of one for each level.
    const std::wstring subKey = JoinRegistryKeyNames(keyNames);
    const LONG result =
        opening == KeyOpening::CreateMissing
            ? RegCreateKeyExW(rootKey, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                              nullptr, &opened, nullptr)
            : RegOpenKeyExW(rootKey, subKey.c_str(), 0, access, &opened);
    // Only a successful status hands the handle over; on failure the caller gets null.
    return UniqueRegistryKey(result == ERROR_SUCCESS ? opened : nullptr);
}

std::wstring RegistryAccess::ReadString(const std::wstring& keyPath,
                                        const std::wstring& valueName) const {
    return ReadStringFrom(OpenKeyPath(keyPath), valueName);
}

std::wstring RegistryAccess::ReadExistingString(const std::wstring& keyPath,
                                                const std::wstring& valueName) const {
    return ReadStringFrom(OpenExistingKeyPath(keyPath), valueName);
}

std::wstring RegistryAccess::ReadStringFrom(const UniqueRegistryKey& key,
                                            const std::wstring& valueName) {
    // A null key, from a path naming no key or a key that could not be opened, reads as empty
    // text.
    if (!key) return std::wstring();

    std::wstring text;
    // The limit is given in bytes: 200 wide characters make 400.
    if (!ReadBoundedRegistryString(key.get(), valueName.c_str(), kReadBufferChars * sizeof(wchar_t),
                                   RegistryValueType::StringOnly, text)) {
        return std::wstring();
    }
    // 200 characters without a zero fill the buffer: too long, like 200 with one.
    if (text.size() == kReadBufferChars) return std::wstring();
    return text;
}

bool RegistryAccess::WriteString(const std::wstring& keyPath, const std::wstring& valueName,
                                 const std::wstring& text) const {
    const UniqueRegistryKey key = OpenKeyPath(keyPath);
    if (!key) return false;
    // The size counts the terminating zero: "abc" gives (3 + 1) * 2 = 8 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

bool RegistryAccess::WriteDword(const std::wstring& keyPath, const std::wstring& valueName,
                                uint32_t number) const {
    const UniqueRegistryKey key = OpenKeyPath(keyPath);
    if (!key) return false;
    // Copied into a DWORD so that sizeof gives the 4 bytes that REG_DWORD takes.
    const DWORD data = number;
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

bool RegistryAccess::DeleteKey(const std::wstring& path) const {
    std::wstring keyPath;
    std::wstring name;
    // The path is split into the parent key's path and the last name; the parent is opened and the
    // child is deleted by that name.
    if (!SplitRegistryKeyDeletePath(path, keyPath, name)) return false;
    const UniqueRegistryKey key = OpenKeyPath(keyPath);
    if (!key) return false;
    const LONG result = RegDeleteKeyW(key.get(), name.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool RegistryAccess::DeleteValue(const std::wstring& path) const {
    std::wstring keyPath;
    std::wstring name;
    if (!SplitRegistryValueDeletePath(path, keyPath, name)) return false;
    const UniqueRegistryKey key = OpenKeyPath(keyPath);
    if (!key) return false;
    // An empty name is the key's default value.
    const LONG result = RegDeleteValueW(key.get(), name.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
