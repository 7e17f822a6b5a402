// Loading language files and listing languages in a folder of the test's own below the
// temporary folder, which the test removes.
#include "language/language_loader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LanguageLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        // GetTempPathW returns 0 on failure and otherwise a path ending in a backslash, so folder_
        // is that path, the name with this process id, and one more backslash.
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        folder_ = std::wstring(temp) + L"VaroreRegLangTest-" +
                  std::to_wstring(GetCurrentProcessId()) + L"\\";
        // CreateDirectoryW also fails when the folder already exists, for instance one left by an
        // earlier run that had the same process id, and the assertion then stops the test.
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override {
        WIN32_FIND_DATAW entry;
        // Only one level is cleared: files are deleted and subfolders such as "Text - Folder.csv"
        // are removed only if they are empty.
        const HANDLE find = FindFirstFileW((folder_ + L"*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = folder_ + entry.cFileName;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveDirectoryW(path.c_str());  // "." and ".." simply fail
                } else {
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
        // The test's folder can be removed only once it is empty, so this comes after the loop.
        RemoveDirectoryW(folder_.c_str());
    }

    void Write(const std::wstring& name, const std::string& bytes) {
        // With CREATE_ALWAYS an existing file is overwritten, and share mode 0 keeps it exclusive
        // until CloseHandle, which comes before any loader call.
        const HANDLE file = CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }

    std::wstring folder_;  // ends with a backslash, as the program folder does
};

TEST_F(LanguageLoaderTest, LoadsTheFileOfTheLanguageWhileOthersHaveItOpen) {
    Write(L"Text - English.csv", "0;Yes\r\n2;\xE4 Two \\n\r\n");
    // Another process holding the file open for writing does not stop the load.
    const HANDLE writer =
        CreateFileW((folder_ + L"Text - English.csv").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    LanguageTable table;
    uint32_t missingFrom = 0;
    // The writer was opened sharing read and write, so this load succeeds only if the loader's
    // open tolerates an existing writer.
    EXPECT_EQ(LoadLanguageFile(folder_, L"English", table, missingFrom),
              LanguageLoadResult::Loaded);
    CloseHandle(writer);
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Line(0), L"Yes");
    EXPECT_EQ(table.Line(1), L"");
    EXPECT_EQ(table.Line(2), L"\x00E4 Two");

    // The file system ignores case in the name; the file is the same.
    EXPECT_EQ(LoadLanguageFile(folder_, L"ENGLISH", table, missingFrom),
              LanguageLoadResult::Loaded);
    EXPECT_EQ(table.Line(0), L"Yes");
}

TEST_F(LanguageLoaderTest, MissingFileLeavesTheTableAndJumpsFail) {
    LanguageTable table;
    table.Append(L"earlier");
    uint32_t missingFrom = 0;
    EXPECT_EQ(LoadLanguageFile(folder_, L"Klingon", table, missingFrom),
              LanguageLoadResult::CannotOpen);
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Line(0), L"earlier");

    // The jump from 0 to 102 fails, and missingFrom reports 1, the first number not present; the
    // table then holds only "A", so the earlier content was replaced.
    Write(L"Text - Gappy.csv", "0;A\r\n102;B\r\n");
    EXPECT_EQ(LoadLanguageFile(folder_, L"Gappy", table, missingFrom),
              LanguageLoadResult::TooManyMissing);
    EXPECT_EQ(missingFrom, 1u);
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Line(0), L"A");

    Write(L"Text - Empty.csv", "");
    // An empty file still counts as loaded and leaves an empty table.
    EXPECT_EQ(LoadLanguageFile(folder_, L"Empty", table, missingFrom), LanguageLoadResult::Loaded);
    EXPECT_EQ(table.Size(), 0u);
}

TEST_F(LanguageLoaderTest, FindsLanguageNamesOfTextCsvFiles) {
    // Only the three ".csv" names after "Text - " are expected; the upper-case ".CSV", the other
    // files and the folder created below are all left out.
    for (const wchar_t* name :
         {L"Text - English.csv", L"Text - German.csv", L"Text - Chinese - Simplified.csv",
          L"Text - Upper.CSV", L"Readme.txt", L"Setup.eif"}) {
        Write(name, "0;x\r\n");
    }
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"Text - Folder.csv").c_str(), nullptr));
    std::vector<std::wstring> names = FindLanguageNames(folder_);
    // The names are sorted first, so the comparison does not depend on the order the search
    // returns them in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Chinese - Simplified", L"English", L"German"}));

    // The folder may also be given without its trailing backslash.
    EXPECT_EQ(FindLanguageNames(folder_.substr(0, folder_.size() - 1)).size(), 3u);
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(FindLanguageNames(folder_ + L"Missing\\").empty());
}

}  // namespace
