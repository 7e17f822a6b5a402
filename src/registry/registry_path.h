// Registry locations written as text: a root key name, a backslash, then key names
// separated by single backslashes. Portable: the parsing only, no <windows.h>.
#pragma once

#include <string>
#include <vector>

// The predefined roots, in the order in which their names are tried as prefixes.
enum class RegistryRoot {
    None,
    LocalMachine,     // "HKEY_LOCAL_MACHINE"
    CurrentUser,      // "HKEY_CURRENT_USER"
    ClassesRoot,      // "HKEY_CLASSES_ROOT"
    Users,            // "HKEY_USERS"
    PerformanceData,  // "HKEY_PERFORMANCE_DATA"
    CurrentConfig,    // "HKEY_CURRENT_CONFIG"
    DynData,          // "HKEY_DYN_DATA"
};

// The first root whose name is a case-sensitive prefix of the path, or None.
RegistryRoot RegistryRootFromPath(const std::wstring& path);

// The root and the key names a key path walks through (none: the root key itself).
// - The key names are the parts behind the path's first backslash; letters between the
//   root name and that backslash are dropped ("HKEY_USERSxyz\A" is HKEY_USERS\A).
// - A path without a backslash names the root key only when it is exactly the root name;
//   anything longer ("HKEY_CURRENT_USERxyz") names nothing.
// - One trailing backslash is allowed; any other empty key name ("A\\B", "A\\\") makes
//   the path name nothing, so that no operation stops half-way and acts on a parent key.
// False when the path names no key.
bool SplitRegistryKeyPath(const std::wstring& path, RegistryRoot& root,
                          std::vector<std::wstring>& keyNames);
// The key names below the root joined into the sub key path the platform takes ("A\B").
std::wstring JoinRegistryKeyNames(const std::vector<std::wstring>& keyNames);

// The delete paths: the key path before the last backslash and the name behind it, both
// trimmed (the whole path is trimmed first). False when the path holds no backslash.
// - A key: a trailing backslash changes nothing, so "A\B\" is the key B below A; an empty
//   name (two trailing backslashes, or a root alone such as "HKEY_CURRENT_USER\") is false.
// - A value: a trailing backslash names the key's default value (the empty name), as the
//   platform's own call does: "A\B\" is the default value of A\B. A root alone is false.
bool SplitRegistryKeyDeletePath(const std::wstring& path, std::wstring& keyPath,
                                std::wstring& keyName);
bool SplitRegistryValueDeletePath(const std::wstring& path, std::wstring& keyPath,
                                  std::wstring& valueName);
