// Shortcuts written into a test folder and read back through the shell link object, and the
// reader check on keys the test makes and removes.
#include "install/shortcut.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/win_handles.h"
#include "test_support/files.h"
#include "test_support/registry.h"

namespace {

using test_support::PathExists;

// The start of every shell link file: header size 0x4C, then the shell link class id.
bool HasShellLinkHeader(const std::wstring& file) {
    static const unsigned char kHeader[20] = {0x4C, 0, 0,    0, 0x01, 0x14, 0x02, 0, 0, 0,
                                              0,    0, 0xC0, 0, 0,    0,    0,    0, 0, 0x46};
    // Opened for reading only, so a shortcut still being written cannot change under the check; a
    // file that cannot be opened counts as having no header.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    unsigned char bytes[20] = {};
    DWORD read = 0;
    // The result of ReadFile is not tested on its own: a failed or short read leaves read below
    // 20, and the return below then gives false.
    ReadFile(handle, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(handle);
    // Both the count and all 20 bytes must match, so a file of 19 bytes or one with a single
    // differing byte fails.
    return read == sizeof bytes && std::equal(bytes, bytes + sizeof bytes, kHeader);
}

struct LinkProperties {
    std::wstring target, arguments, description;
};

// What the shell makes of a shortcut file: the properties a started shortcut uses.
bool ReadShortcut(const std::wstring& file, LinkProperties& properties) {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> persist;
    // Needs COM on this thread, which the fixture's SetUp starts; the three calls stop at the
    // first failure.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.ReceiveVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.ReceiveVoid())) ||
        FAILED(persist->Load(file.c_str(), STGM_READ))) {
        return false;
    }
    // One buffer serves all three reads; GetPath is told MAX_PATH, which is smaller than
    // INFOTIPSIZE, so it can never overrun the buffer.
    wchar_t text[INFOTIPSIZE] = {};
    if (FAILED(link->GetPath(text, MAX_PATH, nullptr, 0))) return false;
    properties.target = text;
    // Cleared before each read, so a property the shell leaves unwritten reads as empty text and
    // not the previous one.
    text[0] = 0;
    if (FAILED(link->GetArguments(text, INFOTIPSIZE))) return false;
    properties.arguments = text;
    text[0] = 0;
    if (FAILED(link->GetDescription(text, INFOTIPSIZE))) return false;
    properties.description = text;
    return true;
}

class ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Set only after CoInitialize succeeded, so TearDown calls CoUninitialize just when there
        // is a call to balance, even after a failed ASSERT in SetUp.
        coInitialized_ = true;
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // Process id and tick count make the folder name differ between runs, and CreateDirectoryW
        // below fails if it exists already.
        root_ = std::wstring(temp) + L"shortcut-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount());
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
        target_ = At(L"App.exe");
        other_ = At(L"Setup.exe");
        // Both targets are made as empty files, so each shortcut points at a path that exists.
        for (const std::wstring& file : {target_, other_}) {
            const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            CloseHandle(handle);
        }
    }
    void TearDown() override {
        WIN32_FIND_DATAW entry;
        // Only plain files are deleted; RemoveDirectoryW then succeeds only on an empty folder, so
        // any subfolder stays behind.
        const HANDLE find = FindFirstFileW((root_ + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW(At(entry.cFileName).c_str());
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
        RemoveDirectoryW(root_.c_str());
        if (coInitialized_) CoUninitialize();
    }
    std::wstring At(const std::wstring& name) const { return root_ + L"\\" + name; }

    bool coInitialized_ = false;
    std::wstring root_, target_, other_;
};

TEST_F(ShortcutTest, WritesTargetArgumentsAndDescription) {
    struct Case {
        std::wstring arguments, description, file;
    };
    // The second case puts an ampersand and non-ASCII characters into both the description and the
    // file name.
    const Case cases[] = {
        {L"", L"Varore's Projects", L"App.lnk"},
        {L"-uninstall", L"Publisher \u00e9\u4e2d & Co", L"Uninstall App \u00e9.lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.c_str());
        ASSERT_TRUE(CreateShortcut(target_, c.arguments, c.description, At(c.file)));
        EXPECT_TRUE(HasShellLinkHeader(At(c.file)));
        LinkProperties read;
        ASSERT_TRUE(ReadShortcut(At(c.file), read));
        EXPECT_EQ(read.target, target_);
        EXPECT_EQ(read.arguments, c.arguments);
        EXPECT_EQ(read.description, c.description);
    }
}

TEST_F(ShortcutTest, ReplacesAnExistingShortcut) {
    const std::wstring file = At(L"App.lnk");
    ASSERT_TRUE(CreateShortcut(target_, L"", L"first", file));
    // Written over the same file: every property read back must come from the second call.
    ASSERT_TRUE(CreateShortcut(other_, L"-uninstall", L"second", file));
    LinkProperties read;
    ASSERT_TRUE(ReadShortcut(file, read));
    EXPECT_EQ(read.target, other_);
    EXPECT_EQ(read.arguments, L"-uninstall");
    EXPECT_EQ(read.description, L"second");
}

TEST_F(ShortcutTest, FailsCleanlyWhereNoShortcutCanBeWritten) {
    // The folder of the shortcut is not created here.
    EXPECT_FALSE(CreateShortcut(target_, L"", L"d", At(L"missing\\App.lnk")));
    EXPECT_FALSE(PathExists(At(L"missing")));

    // At with an empty name gives the folder plus a backslash; the loop grows it past 300
    // characters, above MAX_PATH.
    std::wstring longFile = At(L"");
    while (longFile.size() < 300) longFile += L"long-name-\u00e9-";
    EXPECT_FALSE(CreateShortcut(target_, L"", L"d", longFile + L".lnk"));

    // A null inside a text would store it cut short.
    const std::wstring cut(L"App.lnk\0.txt", 12);
    EXPECT_FALSE(CreateShortcut(target_, L"", L"d", At(cut)));
    EXPECT_FALSE(CreateShortcut(target_, std::wstring(L"-a\0-b", 5), L"d", At(L"Args.lnk")));
    // Checks that neither cut-short name was written.
    EXPECT_FALSE(PathExists(At(L"App.lnk")));
    EXPECT_FALSE(PathExists(At(L"Args.lnk")));
}

// The reader check on the real registry: each test makes the keys it needs and removes them,
// with HKCU\Software\Adobe itself when it was not there before.
class ReaderCheckTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kAdobe = L"Software\\Adobe";
    static constexpr const wchar_t* kAcrobat = L"Software\\Adobe\\Adobe Acrobat";
    static constexpr const wchar_t* kReader = L"Software\\Adobe\\Acrobat Reader";

    void SetUp() override {
        for (const wchar_t* key : {kAcrobat, kReader}) {
            // A key that exists already belongs to a real install; the test is skipped so it is
            // neither counted nor deleted.
            if (test_support::RegistryKeyExists(HKEY_CURRENT_USER, key))
                GTEST_SKIP() << "a reader key exists already";
        }
        // Recorded because MakeKey also creates Software\Adobe when it is missing; TearDown
        // removes it only then.
        hadAdobe_ = test_support::RegistryKeyExists(HKEY_CURRENT_USER, kAdobe);
    }
    void TearDown() override {
        // RegDeleteKeyW removes only a key without subkeys; the result is ignored because the test
        // may already have deleted it.
        RegDeleteKeyW(HKEY_CURRENT_USER, kAcrobat);
        RegDeleteKeyW(HKEY_CURRENT_USER, kReader);
        if (!hadAdobe_) RegDeleteKeyW(HKEY_CURRENT_USER, kAdobe);
        // Machine keys are touched only when this test made one, so a key present before is never
        // removed.
        if (madeMachineKey_) {
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kReader);
            if (!hadMachineAdobe_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAdobe);
        }
    }

    // RegCreateKeyExW creates every missing key along the path and opens an existing one, so true
    // means the key exists afterwards.
    static bool MakeKey(HKEY root, const wchar_t* path) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    bool hadAdobe_ = false;
    bool madeMachineKey_ = false;
    bool hadMachineAdobe_ = false;
};

TEST_F(ReaderCheckTest, EitherKeyAloneCounts) {
    EXPECT_FALSE(IsReaderInstalled());
    // Each key is made, checked and deleted in turn, so exactly one of the two exists at each
    // check.
    for (const wchar_t* key : {kAcrobat, kReader}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(MakeKey(HKEY_CURRENT_USER, key));  // an empty key is enough
        EXPECT_TRUE(IsReaderInstalled());
        ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
        EXPECT_FALSE(IsReaderInstalled());
    }
}

TEST_F(ReaderCheckTest, KeysOfTheMachineOnlyDoNotCount) {
    // Read before the key is made, since creating kReader also creates Software\Adobe below
    // HKEY_LOCAL_MACHINE.
    hadMachineAdobe_ = test_support::RegistryKeyExists(HKEY_LOCAL_MACHINE, kAdobe);
    if (test_support::RegistryKeyExists(HKEY_LOCAL_MACHINE, kReader))
        GTEST_SKIP() << "the machine key exists already";
    // Writing below HKEY_LOCAL_MACHINE needs write access there; without it the ASSERT stops the
    // test before madeMachineKey_ is set.
    ASSERT_TRUE(MakeKey(HKEY_LOCAL_MACHINE, kReader));
    // Set only after creation, so TearDown never deletes a machine key this test did not make.
    madeMachineKey_ = true;
    EXPECT_FALSE(IsReaderInstalled());
}

}  // namespace
