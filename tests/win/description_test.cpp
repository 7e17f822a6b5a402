// SetupDescription against the real platform under Wine: Load from the program's
// folder with the program's own key, and the five folder queries against the real
// registry and temporary folder. Each test restores what it changes.
#include "description/setup_description.h"
#include "system/shell_folder_query.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/program_path.h"
#include "common/text.h"
#include "common/win_handles.h"
#include "eif_pack.h"
#include "private_key.h"

namespace {

// This is the per-user key whose Desktop, Personal and Programs values become ReadShellFolders'
// desktop, documents and startMenu, as the checks below show.
const wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Saves one registry value (or its absence) and puts it back when the test ends.
class SavedValue {
public:
    // The key is opened with create so that a missing key can be made. The constructor records
    // whether it was new, so the destructor can delete it again.
    SavedValue(HKEY root, const wchar_t* keyPath, const wchar_t* name) : name_(name) {
        HKEY opened = nullptr;
        DWORD disposition = 0;
        // If this fails, EXPECT only records the failure, and the object carries on with a null
        // key.
        EXPECT_EQ(RegCreateKeyExW(root, keyPath, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                  nullptr, &opened, &disposition),
                  ERROR_SUCCESS);
        key_.reset(opened);
        createdKey_ = disposition == REG_CREATED_NEW_KEY;
        root_ = root;
        keyPath_ = keyPath;
        DWORD size = 0;
        // The first query has no buffer and only learns the type and byte size. The second fills
        // data_ with the exact bytes, which are put back unchanged later.
        existed_ =
            RegQueryValueExW(key_.get(), name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS;
        if (existed_) {
            data_.resize(size);
            RegQueryValueExW(key_.get(), name, nullptr, &type_, data_.data(), &size);
        }
    }
    // The saved bytes go back with their original type, or a value the test added is deleted. The
    // handle is closed before the key this object created is deleted.
    ~SavedValue() {
        if (existed_) {
            RegSetValueExW(key_.get(), name_.c_str(), 0, type_, data_.data(),
                           static_cast<DWORD>(data_.size()));
        } else {
            RegDeleteValueW(key_.get(), name_.c_str());
        }
        key_.reset();
        if (createdKey_) RegDeleteKeyW(root_, keyPath_.c_str());
    }
    // A copy would restore the value and delete the key a second time when it is destroyed.
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

    // Stores `bytes` bytes of the text, so a value can be stored without its zero.
    void Set(const std::wstring& text, size_t bytes) {
        // An ASSERT inside this helper ends only Set, not the calling test, so the test goes on
        // after a failed write.
        ASSERT_EQ(
            RegSetValueExW(key_.get(), name_.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(bytes)),
            ERROR_SUCCESS);
    }
    // The zero is stored with the text; 15 characters, for example, take (15 + 1) * 2 = 32 bytes.
    void Set(const std::wstring& text) { Set(text, (text.size() + 1) * sizeof(wchar_t)); }
    // Only the value goes, and the destructor still puts the saved value back.
    void Delete() { RegDeleteValueW(key_.get(), name_.c_str()); }

private:
    // The key stays open for the object's lifetime, so Set, Delete and the restore all work
    // through this one handle.
    UniqueRegistryKey key_;
    HKEY root_ = nullptr;
    std::wstring keyPath_;
    std::wstring name_;
    bool createdKey_ = false;
    // This decides whether the destructor writes the saved bytes back or deletes the value.
    bool existed_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

// GetEnvironmentVariableW returns the size it needs, zero included, when the buffer is too small.
// So a result of 4096 or more means the value did not fit, and it is treated as empty, like a
// missing one.
std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    return length > 0 && length < 4096 ? std::wstring(buffer, length) : std::wstring();
}

// CREATE_ALWAYS replaces any earlier Setup.eif. The write only counts as done when every byte went
// out.
bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    UniqueHandle file = MakeFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

// Each bracketed section name is followed by its value lines. "//" starts a comment even after a
// value, and the trailing blanks go with it, as the install-folder check shows. $...$ names a
// folder or another section and is replaced. The blank line ends the application files, so
// Lost.txt is never returned.
const char kDescription[] =
    "// packed by the test with the program's own key\r\n"
    "[Application title]\r\nExample Viewer\r\n[Application version short]\r\n1.0\r\n"
    "[Application version long]\r\n1.0.3\r\n[Publisher]\r\nVarore's Projects\r\n"
    "[Install Folder]\r\n$Program Files Folder$\\Example Viewer   // default folder\r\n"
    "[Folders]\r\n$Temp Folder$|$Desktop Folder$|$Startmenu Folder$\r\n"
    "[Caption]\r\n$Application title$ V$Application version long$\r\n"
    "[Application screenshot]\r\nscreenshot.bmp\r\n"
    "[Application files]\r\nSetup.exe : Setup Example Viewer\r\nExampleViewer.exe:+Example "
    "Viewer\r\n"
    "Samples\\\r\n\r\nLost.txt\r\n"
    "[Uninstall registry "
    "settings]\r\nHKEY_CURRENT_USER\\Software\\Example\r\nREG_SZ:DisplayName=$Caption$\r\n"
    "REG_DWORD:NoModify=1\r\n"
    "[End]\r\nEnd\r\n";

}  // namespace

// Load takes no path, so the packed file has to sit in the program's folder under the name
// Setup.eif.
TEST(DescriptionWin, LoadReadsSetupEifFromTheProgramFolder) {
    std::string publicKey, error;
    // PackDescription needs the public key, which is derived here from the private key compiled
    // into the test.
    ASSERT_TRUE(PublicKeyFromPrivate(kSetupPrivateKeyHex, publicKey, error)) << error;
    std::vector<unsigned char> file;
    ASSERT_TRUE(PackDescription(kDescription, publicKey, file, error)) << error;
    const std::wstring path = GetProgramFolder() + L"Setup.eif";
    ASSERT_TRUE(WriteFileBytes(path, file));

    // One read of the folders feeds both the description and the expected values, so both sides
    // use the same paths.
    const ShellFolders folders = ReadShellFolders();
    SetupDescription description(folders);
    const bool loaded = description.Load();
    // The file is deleted before the ASSERT so that a failed load does not leave it behind.
    DeleteFileW(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(description.GetApplicationTitle(), L"Example Viewer");
    EXPECT_EQ(description.GetPublisher(), L"Varore's Projects");
    EXPECT_FALSE(folders.programFiles.empty());
    EXPECT_EQ(description.GetInstallFolder(), folders.programFiles + L"\\Example Viewer");
    // Index 0 is the first value line of the section, with each folder placeholder replaced.
    EXPECT_EQ(description.GetValue(L"Folders", 0),
              folders.temp + L"|" + folders.desktop + L"|" + folders.startMenu);
    EXPECT_EQ(description.GetScreenshotFilename(), L"screenshot.bmp");

    std::wstring entry, shortcut;
    // The part before the colon is the entry and the rest is the shortcut text, with the blanks
    // around the colon trimmed. A line without a colon gives an empty shortcut.
    ASSERT_TRUE(description.GetFirstApplicationFile(entry, shortcut));
    EXPECT_EQ(entry + L"|" + shortcut, L"Setup.exe|Setup Example Viewer");
    ASSERT_TRUE(description.GetNextApplicationFile(entry, shortcut));
    EXPECT_EQ(entry + L"|" + shortcut, L"ExampleViewer.exe|+Example Viewer");
    ASSERT_TRUE(description.GetNextApplicationFile(entry, shortcut));
    EXPECT_EQ(entry + L"|" + shortcut, L"Samples\\|");
    EXPECT_FALSE(description.GetNextApplicationFile(entry, shortcut));  // the blank line ends it

    std::wstring type, keyPath, name, data;
    // The key path line comes first, then each "TYPE:name=data" line. $Caption$ in the data is
    // expanded through the other sections.
    ASSERT_TRUE(description.GetFirstUninstallRegistrySetting(type, keyPath, name, data));
    EXPECT_EQ(keyPath, L"HKEY_CURRENT_USER\\Software\\Example");
    EXPECT_EQ(type + L"|" + name + L"|" + data, L"REG_SZ|DisplayName|Example Viewer V1.0.3");
    ASSERT_TRUE(description.GetNextUninstallRegistrySetting(type, keyPath, name, data));
    EXPECT_EQ(type + L"|" + name + L"|" + data, L"REG_DWORD|NoModify|1");
    EXPECT_FALSE(description.GetNextUninstallRegistrySetting(type, keyPath, name, data));
}

// A Load that fails, because the file is missing or altered, must leave the text from the earlier
// LoadText in place.
TEST(DescriptionWin, LoadRefusesAMissingOrDamagedFileAndKeepsTheText) {
    std::string publicKey, error;
    ASSERT_TRUE(PublicKeyFromPrivate(kSetupPrivateKeyHex, publicKey, error)) << error;
    std::vector<unsigned char> file;
    ASSERT_TRUE(PackDescription(kDescription, publicKey, file, error)) << error;
    const std::wstring path = GetProgramFolder() + L"Setup.eif";

    SetupDescription description;
    ASSERT_TRUE(description.LoadText(L"[End]\nEnd"));
    DeleteFileW(path.c_str());
    EXPECT_FALSE(description.Load());
    // One bit of the final byte is flipped, so the file no longer matches what was packed.
    file.back() ^= 0x10;
    ASSERT_TRUE(WriteFileBytes(path, file));
    EXPECT_FALSE(description.Load());
    DeleteFileW(path.c_str());
    EXPECT_EQ(description.GetDescriptionText(), L"[End]\nEnd");
}

TEST(DescriptionWin, ProgramFilesFolderIsTheRegistryValue) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                            KEY_QUERY_VALUE, &opened),
              ERROR_SUCCESS);
    UniqueRegistryKey key(opened);
    wchar_t buffer[1024] = {};
    // One wchar_t is held back, so the zeroed buffer stays terminated even if the value was stored
    // without its zero.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    ASSERT_EQ(RegQueryValueExW(key.get(), L"ProgramFilesDir", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadShellFolders().programFiles, std::wstring(buffer));
    EXPECT_FALSE(std::wstring(buffer).empty());
}

// Each SavedValue puts its value back when the test ends, even after a failed expectation.
TEST(DescriptionWin, ShellFolderQueriesReadTheirValuesWithinTheBuffer) {
    SavedValue desktop(HKEY_CURRENT_USER, kShellFolders, L"Desktop");
    SavedValue documents(HKEY_CURRENT_USER, kShellFolders, L"Personal");
    SavedValue programs(HKEY_CURRENT_USER, kShellFolders, L"Programs");

    desktop.Set(L"C:\\Test Desktop");
    documents.Set(L"C:\\Test Documents");
    programs.Set(L"C:\\Test Start Menu\\Programs");
    const ShellFolders folders = ReadShellFolders();
    EXPECT_EQ(folders.desktop, L"C:\\Test Desktop");
    EXPECT_EQ(folders.documents, L"C:\\Test Documents");
    EXPECT_EQ(folders.startMenu, L"C:\\Test Start Menu\\Programs");

    // Values stored without their terminating zero are never read past: 259 characters
    // come back whole; 260 fill the buffer, so the platform either gives them without a
    // zero (the buffer's spare zero ends them) or reports that they do not fit.
    const std::wstring almost = L"C:\\" + std::wstring(256, L'e');
    // This stores 259 characters, 518 bytes, with no terminating zero.
    desktop.Set(almost, almost.size() * sizeof(wchar_t));
    EXPECT_EQ(ReadShellFolders().desktop, almost);
    const std::wstring full = L"C:\\" + std::wstring(257, L'f');
    desktop.Set(full, full.size() * sizeof(wchar_t));
    const std::wstring fullResult = ReadShellFolders().desktop;
    EXPECT_TRUE(fullResult == full || fullResult.empty()) << fullResult.size();
    // A longer value does not fit: the query fails and gives empty text.
    desktop.Set(L"C:\\" + std::wstring(300, L'g'));
    EXPECT_EQ(ReadShellFolders().desktop, L"");
    // A missing value gives empty text, and its placeholder vanishes.
    desktop.Delete();
    EXPECT_EQ(ReadShellFolders().desktop, L"");
    // With Desktop missing, $Desktop Folder$ expands to empty text rather than staying as it was.
    SetupDescription expanded(ReadShellFolders());
    expanded.LoadText(L"<$Desktop Folder$>");
    EXPECT_EQ(expanded.GetDescriptionText(), L"<>");
}

TEST(DescriptionWin, TempFolderIsGetTempPathUnlessItIsTooLong) {
    wchar_t expected[MAX_PATH + 1] = {};
    // MAX_PATH + 1 characters is the largest path GetTempPathW is documented to return, so this
    // buffer always fits it.
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, expected), 0u);
    EXPECT_EQ(ReadShellFolders().temp, std::wstring(expected));
    EXPECT_TRUE(EndsWith(expected, L"\\"));

    const std::wstring savedTmp = EnvironmentValue(L"TMP");
    // At 283 characters the folder is longer than MAX_PATH, so ReadShellFolders has to give empty
    // text for it.
    const std::wstring longFolder = L"C:\\" + std::wstring(280, L't');
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", longFolder.c_str()));
    const std::wstring tooLong = ReadShellFolders().temp;
    // An empty saved value counts as unset, so passing null removes TMP instead of leaving it
    // empty. The result was taken first, so TMP is restored before any check.
    SetEnvironmentVariableW(L"TMP", savedTmp.empty() ? nullptr : savedTmp.c_str());
    EXPECT_EQ(tooLong, L"");
}
