#include "registry/registry_path.h"

#include "common/text.h"

namespace {

struct RootName {
    const wchar_t* name;
    RegistryRoot root;
};

// Tried in this order; the first name that is a prefix of the path wins.
constexpr RootName kRootNames[] = {
    {L"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {L"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
    {L"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
    {L"HKEY_USERS", RegistryRoot::Users},
    {L"HKEY_PERFORMANCE_DATA", RegistryRoot::PerformanceData},
    {L"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
    {L"HKEY_DYN_DATA", RegistryRoot::DynData},
};

}  // namespace

RegistryRoot RegistryRootFromPath(const std::wstring& path) {
    for (const RootName& entry : kRootNames) {
        if (StartsWith(path, entry.name)) return entry.root;
    }
    return RegistryRoot::None;
}

bool SplitRegistryKeyPath(const std::wstring& path, RegistryRoot& root,
                          std::vector<std::wstring>& keyNames) {
    root = RegistryRoot::None;
    keyNames.clear();
    const RegistryRoot found = RegistryRootFromPath(path);
    if (found == RegistryRoot::None) return false;

    const size_t firstBackslash = path.find(L'\\');
    if (firstBackslash == std::wstring::npos) {
        // Only the bare root name names the root; otherwise the whole text would become
        // the name of a key created below the root.
        for (const RootName& entry : kRootNames) {
            if (entry.root == found && path == entry.name) {
                root = found;
                return true;
            }
        }
        return false;
    }

    std::vector<std::wstring> names;
    size_t start = firstBackslash + 1;
    while (start < path.size()) {
        const size_t end = path.find(L'\\', start);
        const size_t stop = end == std::wstring::npos ? path.size() : end;
        if (stop == start) return false;  // two backslashes in a row
        names.push_back(path.substr(start, stop - start));
        if (end == std::wstring::npos) break;
        start = end + 1;  // past the end when the path ends with its one trailing backslash
    }
    root = found;
    keyNames = std::move(names);
    return true;
}

std::wstring JoinRegistryKeyNames(const std::vector<std::wstring>& keyNames) {
    std::wstring subKey;
    for (const std::wstring& name : keyNames) {
        if (!subKey.empty()) subKey += L'\\';
        subKey += name;
    }
    return subKey;
}

namespace {

// The path before and the name behind its last backslash, both trimmed.
bool SplitAtLastBackslash(const std::wstring& path, std::wstring& before, std::wstring& name) {
    const size_t lastBackslash = path.rfind(L'\\');
    if (lastBackslash == std::wstring::npos) return false;
    name = TrimWhiteSpace(path.substr(lastBackslash + 1));
    before = TrimWhiteSpace(path.substr(0, lastBackslash));
    return true;
}

}  // namespace

bool SplitRegistryKeyDeletePath(const std::wstring& path, std::wstring& keyPath,
                                std::wstring& keyName) {
    std::wstring trimmed = TrimWhiteSpace(path);
    if (EndsWith(trimmed, L"\\")) trimmed.pop_back();
    std::wstring parent;
    std::wstring name;
    if (!SplitAtLastBackslash(trimmed, parent, name) || name.empty()) return false;
    keyPath = std::move(parent);
    keyName = std::move(name);
    return true;
}

bool SplitRegistryValueDeletePath(const std::wstring& path, std::wstring& keyPath,
                                  std::wstring& valueName) {
    std::wstring key;
    std::wstring name;
    if (!SplitAtLastBackslash(path, key, name)) return false;
    if (name.empty()) {
        // The default value of the key the path names; never of a root key, and never
        // behind an empty key name.
        RegistryRoot root = RegistryRoot::None;
        std::vector<std::wstring> keyNames;
        if (EndsWith(key, L"\\") || !SplitRegistryKeyPath(key, root, keyNames) ||
            keyNames.empty()) {
            return false;
        }
    }
    keyPath = std::move(key);
    valueName = std::move(name);
    return true;
}
