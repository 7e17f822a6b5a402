// The example package as one file: the bundle extracts itself into a private folder of
// the temporary folder, installs from there through the dialog and unattended, installs
// the plain Setup.exe, and leaves no folder behind; damaged bundles end at start with
// the description message, writing nothing.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <sstream>

#include "bundle/bundle_format.h"
#include "bundle_image.h"
#include "harness/e2e_test.h"
#include "language/language_messages.h"
#include "ui/resource.h"

namespace e2e {
namespace {

// The first removal's copy and its second phase take their time.
constexpr DWORD kRunWaitMs = 60000;

// Reads the whole file as bytes; a failed read fails the test with the path, and whatever
// ReadBytes left in the string is returned, so the caller's comparisons still run.
std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    EXPECT_TRUE(ReadBytes(path, bytes)) << Narrow(path);
    return bytes;
}

// Returns "?" when the SID cannot be turned into text, so it matches none of the SIDs the tests
// expect; the text the system allocates is copied and then freed with LocalFree.
std::string SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return "?";
    const std::string result = Narrow(text);
    LocalFree(text);
    return result;
}

// The SIDs that the folder's DACL grants something, and whether it inherits nothing.
std::vector<std::string> AllowedSids(const std::wstring& folder, bool& isProtected) {
    // On failure the list comes back empty and isProtected keeps the caller's value; dacl points
    // into descriptor, so every entry is read before the LocalFree below.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<std::string> sids;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return sids;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // SE_DACL_PROTECTED set means the folder's access list does not take entries from its parent.
    isProtected = (control & SE_DACL_PROTECTED) != 0;
    // A null dacl skips the loop and gives an empty list.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<ACE_HEADER*>(ace);
        // Deny and other entry types are listed as a placeholder text, so the caller's check that
        // every entry is the user, SYSTEM or the Administrators fails on them.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            sids.push_back("not an allow entry");
            continue;
        }
        // SidStart is the first field of the SID held inside the ACE, so its address is the SID
        // itself.
        sids.push_back(SidText(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart));
    }
    LocalFree(descriptor);
    // Sorted so the result does not depend on the order of the ACEs.
    std::sort(sids.begin(), sids.end());
    return sids;
}

// The process token's TokenUser: the 256-byte buffer holds the TOKEN_USER and the SID it points
// to; "?" when the query fails.
std::string CurrentUserSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[256];
    DWORD size = 0;
    const bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    return ok ? SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : "?";
}

class BundleTest : public SetupTest {
protected:
    // Folders extracted by earlier runs are removed first so the emptiness checks start from
    // nothing; the bundle is read once, and the size floor fails early when the built bundle is
    // missing or truncated.
    void SetUp() override {
        SetupTest::SetUp();
        log_ = Join(sandbox_, L"setup log.txt");
        RemoveExtractedFolders();
        bundle_ = ReadAll(BundlePath());
        ASSERT_GT(bundle_.size(), 100000u) << Narrow(BundlePath());
        ASSERT_TRUE(ExtractedBundleFolders().empty());
    }

    void TearDown() override {
        RemoveExtractedFolders();
        SetupTest::TearDown();
    }

    // Every folder ExtractedBundleFolders reports under the temporary folder is removed; used in
    // SetUp and TearDown alike.
    static void RemoveExtractedFolders() {
        for (const std::wstring& name : ExtractedBundleFolders())
            RemoveFolderTree(Join(TempFolder(), name));
    }

    // Starts the program and waits up to kRunWaitMs; any window text collected in seen fails the
    // test, since the unattended run must show nothing. 0xDEAD is the exit code returned when
    // nothing sets it.
    DWORD RunSilent(const std::wstring& program, const std::wstring& arguments) {
        Process setup;
        EXPECT_TRUE(setup.Start(program, arguments)) << Narrow(program);
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, kRunWaitMs))
            << Narrow(program) << " did not end";
        EXPECT_EQ(Narrow(seen), "") << "a window of the unattended setup became visible";
        return exitCode;
    }

    // None of the places a run writes may exist: uninstall key, installation folder, program
    // group, extracted folder, remembered language.
    void ExpectNothingWritten() const {
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(FolderExists(installFolder_));
        EXPECT_FALSE(FolderExists(programGroup_));
        EXPECT_TRUE(ExtractedBundleFolders().empty());
        EXPECT_EQ(RememberedLanguage(), L"");
    }

    // The installed Setup.exe is the package's plain program, not the bundle.
    void ExpectPlainProgramInstalled() const {
        // The installed file must equal the package's own Setup.exe byte for byte and differ in
        // size from the bundle; the exact folder list also requires Setup.record and Setup.sig.
        const std::string installed = ReadAll(Join(installFolder_, L"Setup.exe"));
        EXPECT_EQ(installed, ReadAll(Join(PackageFolder(), L"Setup.exe")));
        EXPECT_NE(installed.size(), bundle_.size());
        EXPECT_EQ(FolderNames(installFolder_),
                  (std::vector<std::wstring>{L"ExampleViewer.exe", L"Samples", L"Setup.eif",
                                             L"Setup.exe", L"Setup.record", L"Setup.sig",
                                             L"Text - English.csv", L"Text - German.csv",
                                             L"screenshot.bmp"}));
    }

    // Quoted because the log path holds a space.
    std::wstring LogOption() const { return L"\"-log=" + log_ + L"\""; }

    std::wstring log_;
    std::string bundle_;
};

}  // namespace

// Installs unattended from a folder holding only the bundle, then uninstalls with the installed
// Setup.exe; the copy folder must still hold just Setup.exe, so nothing was extracted beside it.
TEST_F(BundleTest, UnattendedInstallAndUninstallFromTheOneFile) {
    PackageCopy copy(L"bundle-silent");
    ASSERT_TRUE(LeaveBundleOnly(copy, bundle_));
    EXPECT_EQ(RunSilent(copy.SetupPath(), L"-silent " + LogOption()), 0u);
    ExpectPlainProgramInstalled();
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_TRUE(ExtractedBundleFolders().empty()) << "the extracted package was left behind";
    EXPECT_EQ(FolderNames(copy.Folder()), std::vector<std::wstring>{L"Setup.exe"});

    EXPECT_EQ(RunSilent(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent"), 0u);
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
}

TEST_F(BundleTest, DialogRunsFromAPrivateFolderWithOneWindowAndInstalls) {
    PackageCopy copy(L"bundle-dialog");
    ASSERT_TRUE(LeaveBundleOnly(copy, bundle_));
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    // One process, one window: the dialog.
    EXPECT_EQ(VisibleWindows(setup.Id()), std::vector<HWND>{dialog});

    // The extracted package: one folder, open to the user, SYSTEM and the Administrators
    // alone. (Wine keeps a folder's access list as its Unix mode and reads back the
    // entries that the mode can hold: the user's and SYSTEM's; a folder made without the
    // list would show one for everybody, S-1-1-0.)
    const std::vector<std::wstring> extracted = ExtractedBundleFolders();
    // Exactly one extracted folder while the dialog is up.
    ASSERT_EQ(extracted.size(), 1u);
    const std::wstring folder = Join(TempFolder(), extracted[0]);
    bool isProtected = false;
    const std::vector<std::string> allowed = AllowedSids(folder, isProtected);
    // The user must be granted access, and every granted SID must be the user, SYSTEM (S-1-5-18)
    // or the Administrators (S-1-5-32-544).
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), CurrentUserSid()), allowed.end());
    for (const std::string& sid : allowed) {
        EXPECT_TRUE(sid == CurrentUserSid() || sid == "S-1-5-18" || sid == "S-1-5-32-544")
            << "the extracted package is open to " << sid;
    }
    EXPECT_TRUE(FileExists(Join(folder, L"Setup.eif")));

    // A second start meanwhile leaves the folder in use alone (and ends at the other
    // copy's window).
    Process second;
    // The second start is expected to end by itself with exit code 15, and the first run's
    // extracted description must still be there afterwards.
    Start(second, copy);
    DWORD secondCode = 0xDEAD;
    ASSERT_TRUE(second.WaitForExit(secondCode, kRunWaitMs));
    EXPECT_EQ(secondCode, 15u);
    EXPECT_TRUE(FileExists(Join(folder, L"Setup.eif")));

    ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(dialog, IDC_INSTALL); }));
    ASSERT_TRUE(Click(dialog, IDC_INSTALL));
    // Answers up to five message boxes, No where offered and OK otherwise; the loop stops early
    // once setup has ended or no box appears.
    for (int boxes = 0; boxes < 5 && setup.Running(); ++boxes) {
        HWND box = nullptr;
        WaitUntil([&] {
            box = setup.Running() ? WaitForMessageBox(setup.Id(), dialog, 0) : nullptr;
            return box != nullptr || !setup.Running();
        });
        if (!box) break;
        const MessageBoxInfo info = ReadMessageBox(box);
        const bool hasNo =
            std::find(info.buttons.begin(), info.buttons.end(), IDNO) != info.buttons.end();
        AnswerMessageBox(box, hasNo ? IDNO : IDOK);
        WaitForWindowGone(box);
    }
    // After the install, the plain program is in place and the extracted folder is gone.
    EXPECT_EQ(ExitCode(setup), 0u);
    ExpectPlainProgramInstalled();
    // The application started at the end runs in its installation folder, so the
    // extracted package could go.
    EXPECT_FALSE(FolderExists(folder)) << "the extracted package was left behind";
    // The started application is found by its window class and closed; the process handle is
    // opened before WM_CLOSE is posted so its end can still be awaited.
    HWND viewer = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (viewer = FindWindowW(kViewerWindowClass, nullptr)) != nullptr; }))
        << "the application was not started";
    if (viewer) {
        DWORD viewerId = 0;
        GetWindowThreadProcessId(viewer, &viewerId);
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, viewerId);
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        if (process) {
            EXPECT_EQ(WaitForSingleObject(process, kWaitMs), WAIT_OBJECT_0);
            CloseHandle(process);
        }
    }
}

TEST_F(BundleTest, DamagedBundlesEndWithTheDescriptionMessageAndWriteNothing) {
    const std::string good = bundle_;
    // The trailer is the file's last kBundleTrailerSize bytes; decoding it gives the archive
    // offset and size the cases are built from.
    const size_t trailerAt = good.size() - kBundleTrailerSize;
    BundleTrailer trailer;
    ASSERT_TRUE(DecodeBundleTrailer(reinterpret_cast<const unsigned char*>(good.data()) + trailerAt,
                                    trailer));
    // Re-encodes the trailer with a new offset and size into a copy of the good file, leaving the
    // archive bytes as they are.
    auto withTrailer = [&](uint64_t offset, uint64_t size) {
        BundleTrailer changed = trailer;
        changed.archiveOffset = offset;
        changed.archiveSize = size;
        const auto bytes = EncodeBundleTrailer(changed);
        std::string file = good;
        file.replace(trailerAt, bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    };
    // XOR with 0x20 toggles one bit of the byte at the given position.
    auto flipped = [&](size_t at) {
        std::string file = good;
        file[at] = static_cast<char>(file[at] ^ 0x20);
        return file;
    };
    // For example, an archive at offset 1000 with size 500000 gives 1000 + 250000 = 251000.
    const size_t archiveMiddle = trailer.archiveOffset + trailer.archiveSize / 2;
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"truncated download", good.substr(0, trailer.archiveOffset + trailer.archiveSize / 3)},
        {"a flipped byte in the archive", flipped(archiveMiddle)},
        {"a flipped byte in the archive's last byte", flipped(trailer.archiveOffset + trailer.archiveSize - 1)},
        {"a flipped byte in the trailer's hash", flipped(trailerAt + 40)},
        {"a flipped byte in the trailer's size", flipped(trailerAt + 24)},
        {"a trailer pointing outside the file", withTrailer(trailer.archiveOffset, good.size())},
        {"a huge size", withTrailer(trailer.archiveOffset, 0xFFFFFFFFFFFFull)},
        {"two trailers", good + good.substr(trailerAt)},
    };
    PackageCopy copy(L"bundle-damaged");
    // Each case overwrites the same copy's Setup.exe; the log is deleted first so the message
    // found comes from this run. Every case must exit with 10 and leave only Setup.exe.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LeaveBundleOnly(copy, c.file));
        DeleteFileW(log_.c_str());
        EXPECT_EQ(RunSilent(copy.SetupPath(), L"-silent " + LogOption()), 10u);
        std::string log;
        EXPECT_TRUE(ReadBytes(log_, log));
        std::string line = "message: " + Narrow(kDescriptionFailedMessage);
        // The message's line breaks are replaced with spaces to match how it appears in the log.
        std::replace(line.begin(), line.end(), '\n', ' ');  // one line in the log
        EXPECT_NE(log.find(line), std::string::npos) << log;
        ExpectNothingWritten();
        EXPECT_EQ(FolderNames(copy.Folder()), std::vector<std::wstring>{L"Setup.exe"});
    }

    // Through the dialog: the fixed message box, then exit 10.
    ASSERT_TRUE(LeaveBundleOnly(copy, cases[1].file));
    // Through the dialog, a damaged bundle shows the exact description message before exit code
    // 10, and again nothing is written.
    Process setup;
    Start(setup, copy);
    const HWND box = WaitForMessageBox(setup.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Narrow(ReadMessageBox(box).text), Narrow(kDescriptionFailedMessage));
    AnswerMessageBox(box, IDOK);
    EXPECT_EQ(ExitCode(setup), 10u);
    ExpectNothingWritten();
}

// Three leftover folders under the temporary folder, each with a sample file: one left behind, one
// held open, one whose name does not have the extracted form. Only the first is expected to be
// removed by the next bundle run.
TEST_F(BundleTest, FolderOfAKilledRunIsRemovedAtTheNextStart) {
    const std::wstring left = Join(TempFolder(), L"VaroreSetup-00112233445566ff");
    const std::wstring inUse = Join(TempFolder(), L"VaroreSetup-aabbccddeeff0011");
    const std::wstring notOurs = Join(TempFolder(), L"VaroreSetup-notours");
    for (const std::wstring& folder : {left, inUse, notOurs}) {
        ASSERT_TRUE(CreateFolderTree(Join(folder, L"Samples")));
        ASSERT_TRUE(WriteBytes(Join(folder, L"Samples\\Sample 1.txt"), "left"));
    }
    // A running bundle holds its folder open without delete sharing.
    const HANDLE held = CreateFileW(inUse.c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The directory handle needs FILE_FLAG_BACKUP_SEMANTICS; without FILE_SHARE_DELETE, any
    // attempt to delete the folder fails while the handle is open.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    PackageCopy copy(L"bundle-left");
    ASSERT_TRUE(LeaveBundleOnly(copy, bundle_));
    EXPECT_EQ(RunSilent(copy.SetupPath(), L"-silent"), 0u);
    // Released only after the run, so the folder stays in use for the whole run; both kept folders
    // are then cleaned up by the test.
    CloseHandle(held);
    EXPECT_FALSE(FolderExists(left));
    EXPECT_TRUE(FileExists(Join(inUse, L"Samples\\Sample 1.txt")));
    EXPECT_TRUE(FileExists(Join(notOurs, L"Samples\\Sample 1.txt")));
    EXPECT_TRUE(RemoveFolderTree(inUse) && RemoveFolderTree(notOurs));
}

}  // namespace e2e
