// File operations on real folders below a test root of their own in the temporary folder.
#include "files/file_operations.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_support/files.h"

namespace {

using test_support::FolderExists;
using test_support::PathExists;
using test_support::RemoveFolderTree;

void WriteText(const std::wstring& path, const std::string& text) {
    ASSERT_TRUE(test_support::WriteBytes(path, text)) << "cannot write the fixture file";
}

std::string ReadText(const std::wstring& path) {
    std::string text;
    if (!test_support::ReadBytes(path, text)) return "<missing>";
    return text;
}

// Runs the test body with the process's current folder set to folder, restoring it after.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder) {
        const DWORD size = GetCurrentDirectoryW(0, nullptr);
        std::vector<wchar_t> buffer(size + 1);
        GetCurrentDirectoryW(size + 1, buffer.data());
        previous_ = buffer.data();
        ok_ = SetCurrentDirectoryW(folder.c_str()) != FALSE;
    }
    ~CurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool ok() const { return ok_; }

private:
    std::wstring previous_;
    bool ok_ = false;
};

class FileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        root_ = std::wstring(temp) + L"fileops-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount());
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    }
    void TearDown() override { RemoveFolderTree(root_); }

    std::wstring At(const std::wstring& relative) const { return root_ + L"\\" + relative; }
    void MakeFolder(const std::wstring& relative) const {
        ASSERT_TRUE(CreateDirectoryW(At(relative).c_str(), nullptr));
    }

    std::wstring root_;
};

TEST_F(FileOperationsTest, CreateFolderPathMakesEveryMissingLevelAndAcceptsExistingOnes) {
    EXPECT_TRUE(CreateFolderPath(At(L"a\\b\\c")));
    EXPECT_TRUE(FolderExists(At(L"a\\b\\c")));
    EXPECT_TRUE(CreateFolderPath(At(L"a\\b\\c")));  // every level exists already

    EXPECT_TRUE(CreateFolderPath(At(L"a\\d\\")));  // trailing backslash
    EXPECT_TRUE(FolderExists(At(L"a\\d")));
}

TEST_F(FileOperationsTest, CreateFolderPathWithoutBackslashCreatesNothing) {
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());
    EXPECT_TRUE(CreateFolderPath(L"plain"));
    EXPECT_TRUE(CreateFolderPath(L""));
    EXPECT_FALSE(PathExists(At(L"plain")));
}

TEST_F(FileOperationsTest, CreateFolderPathFailsAtALevelThatIsAFile) {
    WriteText(At(L"file"), "x");
    // Below a file: the level under it cannot be made.
    EXPECT_FALSE(CreateFolderPath(At(L"file\\sub\\deeper")));
    // The last level itself is a file: existing, but no folder.
    EXPECT_FALSE(CreateFolderPath(At(L"file")));
    EXPECT_FALSE(FolderExists(At(L"file")));
}

TEST_F(FileOperationsTest, CopyFileToFolderNamesTheCopyAfterTheSourcesLastLevel) {
    MakeFolder(L"src");
    MakeFolder(L"dest");
    WriteText(At(L"src\\plain.txt"), "plain");
    WriteText(At(L"src\\relative.txt"), "relative");
    WriteText(At(L"src\\absolute.txt"), "absolute");
    {
        const CurrentFolder inSource(At(L"src"));
        ASSERT_TRUE(inSource.ok());
        EXPECT_TRUE(CopyFileToFolder(L"plain.txt", At(L"dest")));
    }
    {
        const CurrentFolder inRoot(root_);
        ASSERT_TRUE(inRoot.ok());
        EXPECT_TRUE(CopyFileToFolder(L"src\\relative.txt", At(L"dest")));
    }
    EXPECT_TRUE(CopyFileToFolder(At(L"src\\absolute.txt"), At(L"dest\\")));
    EXPECT_EQ(ReadText(At(L"dest\\plain.txt")), "plain");
    EXPECT_EQ(ReadText(At(L"dest\\relative.txt")), "relative");
    EXPECT_EQ(ReadText(At(L"dest\\absolute.txt")), "absolute");
}

TEST_F(FileOperationsTest, CopyFileToFolderOverwritesAReadOnlyDestination) {
    MakeFolder(L"dest");
    WriteText(At(L"new.txt"), "new");
    WriteText(At(L"dest\\new.txt"), "old");
    ASSERT_TRUE(SetFileAttributesW(At(L"dest\\new.txt").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(CopyFileToFolder(At(L"new.txt"), At(L"dest")));
    EXPECT_EQ(ReadText(At(L"dest\\new.txt")), "new");
}

TEST_F(FileOperationsTest, CopyFileToFolderFailsWithoutSourceOrDestinationFolder) {
    MakeFolder(L"dest");
    WriteText(At(L"there.txt"), "x");
    EXPECT_FALSE(CopyFileToFolder(At(L"missing.txt"), At(L"dest")));
    EXPECT_FALSE(CopyFileToFolder(At(L"there.txt"), At(L"no-such-folder")));
    EXPECT_FALSE(CopyFileToFolder(At(L"dest\\"), At(L"dest")));  // no file name at all
    EXPECT_FALSE(PathExists(At(L"dest\\missing.txt")));
}

TEST_F(FileOperationsTest, CopyFolderTreeCopiesTopLevelFilesOnly) {
    MakeFolder(L"app");
    MakeFolder(L"app\\sub");
    WriteText(At(L"app\\one.txt"), "one");
    WriteText(At(L"app\\two.txt"), "two");
    WriteText(At(L"app\\sub\\inner.txt"), "inner");
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());

    EXPECT_TRUE(CopyFolderTree(L"app", At(L"install\\here")));
    EXPECT_EQ(ReadText(At(L"install\\here\\app\\one.txt")), "one");
    EXPECT_EQ(ReadText(At(L"install\\here\\app\\two.txt")), "two");
    EXPECT_FALSE(PathExists(At(L"install\\here\\app\\sub")));

    // A deeper source keeps its levels: its files land in the folder of the same path.
    EXPECT_TRUE(CopyFolderTree(L"app\\sub", At(L"install")));
    EXPECT_EQ(ReadText(At(L"install\\app\\sub\\inner.txt")), "inner");
}

TEST_F(FileOperationsTest, CopyFolderTreeOfAMissingSourceMakesAnEmptyFolder) {
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());
    EXPECT_TRUE(CopyFolderTree(L"absent", At(L"install")));
    EXPECT_TRUE(FolderExists(At(L"install\\absent")));
}

TEST_F(FileOperationsTest, CopyFolderTreeGoesOnAfterAFailedCopyAndReportsIt) {
    MakeFolder(L"app");
    WriteText(At(L"app\\blocked.txt"), "blocked");
    WriteText(At(L"app\\fine.txt"), "fine");
    ASSERT_TRUE(CreateFolderPath(At(L"install\\app\\blocked.txt")));  // a folder in the way
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());
    EXPECT_FALSE(CopyFolderTree(L"app", At(L"install")));
    EXPECT_EQ(ReadText(At(L"install\\app\\fine.txt")), "fine");
    EXPECT_TRUE(FolderExists(At(L"install\\app\\blocked.txt")));
}

// Many files go two at a time: each arrives whole, and a failure among them is reported
// while the rest are copied.
TEST_F(FileOperationsTest, CopyFolderTreeOfManyFilesCopiesEachOneWhole) {
    MakeFolder(L"many");
    const int count = 60;
    const auto name = [](int i) { return L"many\\file" + std::to_wstring(i) + L".txt"; };
    const auto content = [](int i) {
        return std::string(static_cast<size_t>(100 + i * 4001), static_cast<char>('a' + i % 26));
    };
    for (int i = 0; i < count; ++i) WriteText(At(name(i)), content(i));
    ASSERT_TRUE(CreateFolderPath(At(L"install\\many\\file17.txt")));  // a folder in the way
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());

    EXPECT_FALSE(CopyFolderTree(L"many", At(L"install")));
    for (int i = 0; i < count; ++i) {
        if (i != 17) {
            EXPECT_EQ(ReadText(At(L"install\\" + name(i))), content(i)) << i;
        }
    }
    EXPECT_TRUE(FolderExists(At(L"install\\many\\file17.txt")));

    // The same folder again, nothing in the way: every file is overwritten, and it passes.
    ASSERT_TRUE(RemoveDirectoryW(At(L"install\\many\\file17.txt").c_str()));
    EXPECT_TRUE(CopyFolderTree(L"many", At(L"install")));
    EXPECT_EQ(ReadText(At(L"install\\" + name(17))), content(17));
}

TEST_F(FileOperationsTest, DeleteFileInFolderCases) {
    MakeFolder(L"f");
    WriteText(At(L"f\\plain.txt"), "x");
    WriteText(At(L"f\\locked.txt"), "x");
    ASSERT_TRUE(SetFileAttributesW(At(L"f\\locked.txt").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    struct Case {
        std::wstring folder, name;
        bool result;
    };
    const Case cases[] = {
        {At(L"f"), L"plain.txt", true},
        {At(L"f\\"), L"locked.txt", true},  // trailing backslash, read-only file
        {At(L"f"), L"never-there.txt", true},
        {At(L"no-such-folder"), L"plain.txt", false},  // a missing path, not a missing file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteFileInFolder(c.folder, c.name), c.result) << c.name.c_str();
    }
    EXPECT_FALSE(PathExists(At(L"f\\plain.txt")));
    EXPECT_FALSE(PathExists(At(L"f\\locked.txt")));
}

// A file held open without delete sharing (a program still ending) is tried again after
// each pause: released during the first, it goes; held throughout, three attempts fail.
TEST_F(FileOperationsTest, DeleteFileWithRetriesWaitsForAFileInUse) {
    MakeFolder(L"busy");
    for (const bool releasedInTime : {true, false}) {
        WriteText(At(L"busy\\Setup.exe"), "x");
        HANDLE held = CreateFileW(At(L"busy\\Setup.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::vector<std::uint32_t> pauses;
        const bool deleted = DeleteFileWithRetries(At(L"busy"), L"Setup.exe", [&](std::uint32_t ms) {
            pauses.push_back(ms);
            if (releasedInTime && held != INVALID_HANDLE_VALUE) {
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
            }
        });
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(deleted, releasedInTime);
        EXPECT_EQ(PathExists(At(L"busy\\Setup.exe")), !releasedInTime);
        const std::vector<std::uint32_t> expected =
            releasedInTime ? std::vector<std::uint32_t>{1000} : std::vector<std::uint32_t>{1000, 1000};
        EXPECT_EQ(pauses, expected);
    }
}

TEST_F(FileOperationsTest, DeleteFolderTreeRemovesAFolderOfFiles) {
    MakeFolder(L"tree");
    WriteText(At(L"tree\\a.txt"), "a");
    WriteText(At(L"tree\\b.txt"), "b");
    ASSERT_TRUE(SetFileAttributesW(At(L"tree\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteFolderTree(At(L"tree")));
    EXPECT_FALSE(PathExists(At(L"tree")));
}

TEST_F(FileOperationsTest, DeleteFolderTreeKeepsAFolderWithASubfolderAfterTwoWaits) {
    MakeFolder(L"tree");
    MakeFolder(L"tree\\sub");
    WriteText(At(L"tree\\top.txt"), "top");
    WriteText(At(L"tree\\sub\\inner.txt"), "inner");
    const DWORD start = GetTickCount();
    EXPECT_FALSE(DeleteFolderTree(At(L"tree")));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LT(elapsed, 20000u);
    EXPECT_FALSE(PathExists(At(L"tree\\top.txt")));
    EXPECT_TRUE(PathExists(At(L"tree\\sub\\inner.txt")));
}

TEST_F(FileOperationsTest, RemoveFolderAndParentLeavesAParentWithOtherEntries) {
    // Another file or another application's folder: the parent stays, and without waiting
    // for it, since no retry would empty it.
    for (const bool otherIsFolder : {false, true}) {
        ASSERT_TRUE(CreateFolderPath(At(L"publisher\\app")));
        if (otherIsFolder) {
            ASSERT_TRUE(CreateFolderPath(At(L"publisher\\Other App")));
        } else {
            WriteText(At(L"publisher\\other.txt"), "other");
        }
        int pauses = 0;
        EXPECT_TRUE(
            RemoveFolderAndParent(At(L"publisher\\app\\"), [&](std::uint32_t) { ++pauses; }));
        EXPECT_EQ(pauses, 0);
        EXPECT_FALSE(PathExists(At(L"publisher\\app")));
        EXPECT_TRUE(
            PathExists(At(otherIsFolder ? L"publisher\\Other App" : L"publisher\\other.txt")));
    }
}

TEST_F(FileOperationsTest, RemoveFolderAndParentTakesAnEmptyParentToo) {
    ASSERT_TRUE(CreateFolderPath(At(L"publisher\\app")));
    // A trailing backslash still names the folder, so its parent is the publisher folder.
    EXPECT_TRUE(RemoveFolderAndParent(At(L"publisher\\app\\")));
    EXPECT_FALSE(PathExists(At(L"publisher")));
}

TEST_F(FileOperationsTest, RemoveFolderAndParentReportsAFolderThatKeepsAFile) {
    ASSERT_TRUE(CreateFolderPath(At(L"publisher\\app")));
    WriteText(At(L"publisher\\app\\kept.txt"), "kept");
    const DWORD start = GetTickCount();
    EXPECT_FALSE(RemoveFolderAndParent(At(L"publisher\\app")));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 3800u);  // two waits for the folder, two for the parent
    EXPECT_LT(elapsed, 30000u);
    EXPECT_TRUE(PathExists(At(L"publisher\\app\\kept.txt")));
}

// A folder that is not there is not waited for: the install record's removal takes the
// installation folder (and a parent it made) before the uninstall's own removal comes to
// them. Neither result changes: no folder was removed by the attempt.
TEST_F(FileOperationsTest, RemovalsWaitForNoFolderThatIsGone) {
    struct Case {
        const char* what;
        bool parentThere;
    };
    for (const Case& c : {Case{"folder and parent gone", false},
                          Case{"folder gone, its empty parent still there", true}}) {
        SCOPED_TRACE(c.what);
        if (c.parentThere) MakeFolder(L"publisher");
        int pauses = 0;
        const PauseFunction count = [&](std::uint32_t) { ++pauses; };
        EXPECT_FALSE(RemoveFolderAndParent(At(L"publisher\\app"), count));
        EXPECT_FALSE(DeleteFolderTree(At(L"publisher\\app"), count));
        EXPECT_EQ(pauses, 0);
        // The parent it leaves is removed all the same.
        EXPECT_FALSE(PathExists(At(L"publisher")));
    }
}

// "C:" names that drive's current folder, not the parent of "C:\\folder". With the process
// on another drive, that folder is kept in the "=C:" variable; it must survive.
TEST_F(FileOperationsTest, RemoveFolderAndParentNeverTakesTheDrivesCurrentFolder) {
    const std::wstring drive = root_.substr(0, 2);
    ASSERT_EQ(drive[1], L':');
    MakeFolder(L"current");
    const CurrentFolder elsewhere(L"Z:\\");
    ASSERT_TRUE(elsewhere.ok());
    const std::wstring variable = L"=" + drive;
    ASSERT_TRUE(SetEnvironmentVariableW(variable.c_str(), At(L"current").c_str()));
    const std::wstring top = drive + L"\\fileops-top-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));

    EXPECT_TRUE(RemoveFolderAndParent(top));
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    EXPECT_FALSE(PathExists(top));
    EXPECT_TRUE(FolderExists(At(L"current")));
}

// Paths the plain Win32 calls cannot take, and texts that would name another file,
// fail without touching anything.
TEST_F(FileOperationsTest, UnfitPathsFailCleanly) {
    MakeFolder(L"f");
    WriteText(At(L"f\\keep.txt"), "keep");
    std::wstring longPath = At(L"long");
    while (longPath.size() < 300) longPath += L"\\level-with-odd-chars-\u00e9\u4e2d-#%&";

    EXPECT_FALSE(CreateFolderPath(longPath));
    EXPECT_FALSE(PathExists(At(L"long")));
    EXPECT_FALSE(CopyFileToFolder(At(L"f\\keep.txt"), longPath));
    EXPECT_FALSE(CopyFolderTree(At(L"f"), longPath));
    EXPECT_FALSE(PathExists(At(L"long")));
    EXPECT_FALSE(DeleteFileInFolder(longPath, L"keep.txt"));
    EXPECT_FALSE(DeleteFolderTree(longPath));
    EXPECT_FALSE(RemoveFolderAndParent(longPath));

    // An embedded null would cut the name short at "keep.txt".
    EXPECT_FALSE(DeleteFileInFolder(At(L"f"), std::wstring(L"keep.txt\0.bak", 13)));
    EXPECT_FALSE(CopyFileToFolder(std::wstring(L"x\0", 2) + At(L"f\\keep.txt"), At(L"f")));
    // Wildcards are no names: nothing matching them is deleted.
    DeleteFileInFolder(At(L"f"), L"*.txt");
    DeleteFileInFolder(At(L"f"), L"keep.tx?");
    EXPECT_EQ(ReadText(At(L"f\\keep.txt")), "keep");

    // No folder at all would mean the root of the current drive.
    const CurrentFolder inFolder(At(L"f"));
    ASSERT_TRUE(inFolder.ok());
    EXPECT_FALSE(DeleteFileInFolder(L"", L"keep.txt"));
    EXPECT_FALSE(CopyFileToFolder(L"keep.txt", L""));
    EXPECT_FALSE(DeleteFolderTree(L""));
    EXPECT_EQ(ReadText(At(L"f\\keep.txt")), "keep");
}

// Odd but valid names work like any other.
TEST_F(FileOperationsTest, NamesWithOddCharactersAreCopiedAndDeleted) {
    const std::wstring name = L"caf\u00e9 \u4e2d\u6587 #1 (copy) & 100% [x]; ~$.txt";
    ASSERT_TRUE(CreateFolderPath(At(L"s\u00f8urce \u00e6")));
    WriteText(At(L"s\u00f8urce \u00e6\\") + name, "odd");
    const CurrentFolder inRoot(root_);
    ASSERT_TRUE(inRoot.ok());
    EXPECT_TRUE(CopyFolderTree(L"s\u00f8urce \u00e6", At(L"inst")));
    EXPECT_EQ(ReadText(At(L"inst\\s\u00f8urce \u00e6\\") + name), "odd");
    EXPECT_TRUE(DeleteFolderTree(At(L"inst\\s\u00f8urce \u00e6")));
    EXPECT_FALSE(PathExists(At(L"inst\\s\u00f8urce \u00e6")));
}

}  // namespace
