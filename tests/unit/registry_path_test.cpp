/*
 * Table-driven tests for the registry path helpers. RegistryRootFromPath picks a root by an exact,
 * case-sensitive prefix match. SplitRegistryKeyPath breaks a key path into that root and its key
 * names. The two delete-path splitters trim a path and cut it at its last backslash into a key
 * path and the item to delete. Each table pairs an input with the whole expected result, so a case
 * also fixes what the outputs hold when a path is refused.
 */
#include "registry/registry_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"

namespace {

// One expected outcome of SplitRegistryKeyPath: when names is false, root must come back as None
// and keyNames empty.
struct KeyPathCase {
    const wchar_t* path;
    bool names;  // false: the path names no key
    RegistryRoot root;
    std::vector<std::wstring> keyNames;
};

// Nothing after the matched prefix is checked, so HKEY_USERSxyz still gives Users. Lower case,
// short forms such as HKCU and a leading space give None, and so does HKEY_CURRENT, which only
// begins two root names.
TEST(RegistryPath, RootsAreCaseSensitivePrefixesInTableOrder) {
    const std::vector<std::pair<const wchar_t*, RegistryRoot>> cases = {
        {L"HKEY_LOCAL_MACHINE\\Software", RegistryRoot::LocalMachine},
        {L"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {L"HKEY_CLASSES_ROOT\\.txt", RegistryRoot::ClassesRoot},
        {L"HKEY_USERS\\.DEFAULT", RegistryRoot::Users},
        {L"HKEY_PERFORMANCE_DATA", RegistryRoot::PerformanceData},
        {L"HKEY_CURRENT_CONFIG\\Software", RegistryRoot::CurrentConfig},
        {L"HKEY_DYN_DATA\\x", RegistryRoot::DynData},
        {L"HKEY_USERSxyz\\A", RegistryRoot::Users},
        {L"hkey_current_user\\Software", RegistryRoot::None},
        {L"HKCU\\Software", RegistryRoot::None},
        {L"HKLM\\Software", RegistryRoot::None},
        {L" HKEY_CURRENT_USER\\Software", RegistryRoot::None},
        {L"HKEY_CURRENT", RegistryRoot::None},
        {L"", RegistryRoot::None},
    };
    for (const auto& [path, root] : cases) {
        // The failure message carries only the path's length, which is enough to find the case in
        // the table.
        EXPECT_EQ(RegistryRootFromPath(path), root) << std::wstring(path).size();
    }
}

// A path is refused as soon as a key name would be empty, whether from a doubled backslash in the
// middle or at the end. A single trailing backslash is accepted and adds no name.
TEST(RegistryPath, SplitsKeyPathsAndRefusesPathsThatStopEarly) {
    const std::vector<KeyPathCase> cases = {
        {L"HKEY_CURRENT_USER\\Software\\Varore's Projects",
         true,
         RegistryRoot::CurrentUser,
         {L"Software", L"Varore's Projects"}},
        {L"HKEY_CURRENT_USER\\Software\\A\\", true, RegistryRoot::CurrentUser, {L"Software", L"A"}},
        {L"HKEY_LOCAL_MACHINE\\ Spaced \\B", true, RegistryRoot::LocalMachine, {L" Spaced ", L"B"}},
        {L"HKEY_USERSxyz\\A", true, RegistryRoot::Users, {L"A"}},
        // The root key itself: the exact name, with or without one trailing backslash.
        {L"HKEY_CURRENT_USER", true, RegistryRoot::CurrentUser, {}},
        {L"HKEY_CURRENT_USER\\", true, RegistryRoot::CurrentUser, {}},
        // Names nothing: longer than a root name without a backslash, empty key names,
        // no recognised root.
        {L"HKEY_CURRENT_USERxyz", false, RegistryRoot::None, {}},
        {L"HKEY_CURRENT_USER\\\\", false, RegistryRoot::None, {}},
        {L"HKEY_CURRENT_USER\\\\A", false, RegistryRoot::None, {}},
        {L"HKEY_CURRENT_USER\\A\\\\B", false, RegistryRoot::None, {}},
        {L"HKEY_CURRENT_USER\\A\\\\", false, RegistryRoot::None, {}},
        {L"hkey_current_user\\A", false, RegistryRoot::None, {}},
        {L"HKCU\\A", false, RegistryRoot::None, {}},
    };
    for (const KeyPathCase& c : cases) {
        // Both outputs start with values no case expects, so every case proves the function
        // overwrites them. A refused path must reset them to None and an empty list rather than
        // leave them as they were.
        RegistryRoot root = RegistryRoot::DynData;
        std::vector<std::wstring> keyNames = {L"stale"};
        EXPECT_EQ(SplitRegistryKeyPath(c.path, root, keyNames), c.names)
            << "case with " << std::wstring(c.path).size() << " characters";
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(keyNames, c.keyNames);
    }
}

TEST(RegistryPath, SplitsDeletePathsAtTheLastBackslashAndTrims) {
    struct ItemCase {
        const wchar_t* path;
        bool names;
        const wchar_t* keyPath;
        const wchar_t* item;
    };
    // Paths that name the same thing for keys and for values.
    const std::vector<ItemCase> both = {
        {L"HKEY_CURRENT_USER\\Software\\App\\Value", true, L"HKEY_CURRENT_USER\\Software\\App",
         L"Value"},
        {L" HKEY_CURRENT_USER\\Software \\  Value name \t", true, L"HKEY_CURRENT_USER\\Software",
         L"Value name"},
        {L"HKEY_CURRENT_USER\\Value", true, L"HKEY_CURRENT_USER", L"Value"},
        {L"HKEY_CURRENT_USER", false, L"", L""},
        {L"Value", false, L"", L""},
        // A root alone deletes nothing, with or without its backslash.
        {L"HKEY_CURRENT_USER\\", false, L"", L""},
        {L"HKEY_CURRENT_USER\\ \r", false, L"", L""},
        // Two trailing backslashes: an empty key name.
        {L"HKEY_CURRENT_USER\\Software\\\\", false, L"", L""},
    };
    // A trailing backslash changes nothing for a key; for a value it names the key's
    // default value. A carriage return of a CR LF line end is trimmed first.
    const std::vector<ItemCase> keys = {
        {L"HKEY_CURRENT_USER\\Software\\App\\", true, L"HKEY_CURRENT_USER\\Software", L"App"},
        {L"HKEY_CURRENT_USER\\Software\\App\\\r", true, L"HKEY_CURRENT_USER\\Software", L"App"},
        {L"HKEY_CURRENT_USER\\App\\   ", true, L"HKEY_CURRENT_USER", L"App"},
    };
    const std::vector<ItemCase> values = {
        {L"HKEY_CURRENT_USER\\Software\\App\\", true, L"HKEY_CURRENT_USER\\Software\\App", L""},
        {L"HKEY_CURRENT_USER\\Software\\App\\\r", true, L"HKEY_CURRENT_USER\\Software\\App", L""},
        {L"HKEY_CURRENT_USER\\App\\   ", true, L"HKEY_CURRENT_USER\\App", L""},
    };
    using Split = bool (*)(const std::wstring&, std::wstring&, std::wstring&);
    // Runs every case through one splitter and compares the result and both outputs. The outputs
    // start empty, so a refused case must leave them empty.
    const auto check = [](Split split, const std::vector<ItemCase>& cases) {
        for (const ItemCase& c : cases) {
            std::wstring keyPath;
            std::wstring item;
            EXPECT_EQ(split(c.path, keyPath, item), c.names) << WideToUtf8(c.path);
            EXPECT_EQ(keyPath, c.keyPath) << WideToUtf8(c.path);
            EXPECT_EQ(item, c.item) << WideToUtf8(c.path);
        }
    };
    // The shared table must hold for both splitters. The next two calls cover the
    // trailing-backslash cases, where they disagree.
    check(SplitRegistryKeyDeletePath, both);
    check(SplitRegistryValueDeletePath, both);
    check(SplitRegistryKeyDeletePath, keys);
    check(SplitRegistryValueDeletePath, values);
}

}  // namespace
