// Reads, writes and deletes registry values through RegistryPath texts, creating the
// keys of a path that do not exist yet. Stateless; Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win_handles.h"
#include "registry/registry_path.h"

// The predefined key of a root named in a registry path; null for none.
HKEY PredefinedKey(RegistryRoot root);
// The predefined key and the sub key path ("A\B") of a key path; false when it names no
// key below a root.
bool SplitRegistrySubKey(const std::wstring& keyPath, HKEY& root, std::wstring& subKey);

class RegistryAccess {
public:
    RegistryAccess() = default;
    virtual ~RegistryAccess() = default;

    // The predefined key named at the start of the path, or nullptr.
    HKEY RootKeyFromPath(const std::wstring& path) const;
    // Opens (creating where missing) every key of the path, with access to query and set
    // values; null when the path names no key (see SplitRegistryKeyPath) or a key cannot
    // be opened or created. A path naming a root gives a handle of its own to that root.
    UniqueRegistryKey OpenKeyPath(const std::wstring& keyPath) const;

    // Opens every key of the path as far as it exists, creating none, with access to
    // query values; null when the path names no key or a key is missing.
    UniqueRegistryKey OpenExistingKeyPath(const std::wstring& keyPath) const;

private:
    enum class KeyOpening { CreateMissing, OpenOnly };
    // The one opener behind both: the whole key path at once.
    UniqueRegistryKey OpenWholeKeyPath(const std::wstring& keyPath, KeyOpening opening) const;

public:

    // REG_SZ values up to 199 characters; anything else gives empty text. The keys of the
    // path are created where missing, as for a write.
    std::wstring ReadString(const std::wstring& keyPath, const std::wstring& valueName) const;
    // The same read that creates nothing: a missing key gives empty text and stays missing.
    std::wstring ReadExistingString(const std::wstring& keyPath,
                                    const std::wstring& valueName) const;
    bool WriteString(const std::wstring& keyPath, const std::wstring& valueName,
                     const std::wstring& text) const;
    bool WriteDword(const std::wstring& keyPath, const std::wstring& valueName,
                    uint32_t number) const;
    // The last component of the path is the key or value to delete; not found counts as
    // gone. A key that still has subkeys is not deleted (false). A trailing backslash names
    // the key itself, or for a value the key's default value (SplitRegistryKeyDeletePath).
    bool DeleteKey(const std::wstring& path) const;
    bool DeleteValue(const std::wstring& path) const;

private:
    // The bounded REG_SZ read of both reads; empty text without a key.
    static std::wstring ReadStringFrom(const UniqueRegistryKey& key, const std::wstring& valueName);
};
