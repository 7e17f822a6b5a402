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

// The root and the key names a key path walks through. False when the path names no
// root, or when the walk would stop early (an empty key name between two backslashes)
// or would act on a key other than the one named; see registry_path.cpp.
bool SplitRegistryKeyPath(const std::wstring& path, RegistryRoot& root, std::vector<std::wstring>& keyNames);

// A delete path: the key path before the last backslash and the name behind it, both
// trimmed. False when the path holds no backslash.
bool SplitRegistryItemPath(const std::wstring& path, std::wstring& keyPath, std::wstring& itemName);
