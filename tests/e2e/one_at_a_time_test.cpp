// One install or uninstall of an application at a time, and an unattended uninstall whose
// removal never ran keeps the installed setup program: the unattended example package,
// checked as the system sees the result (exit codes, files, the registry, the renames
// that the next restart carries out).
#include <objbase.h>

#include <algorithm>

#include "harness/e2e_test.h"
#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
// The lock that the procedures of the example application take (its application title).
const wchar_t kLockName[] = L"Global\\Varore's Setup: Example Viewer";
// The running check's message of the example: its short versioned title.
const wchar_t kRunningCheckMessage[] = L"Example Viewer V1.0";
constexpr DWORD kUninstallWaitMs = 60000;
constexpr DWORD kExitAnotherRunning = 1618;

// A helper program built next to this test.
std::wstring BesideThisTest(const std::wstring& name) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return Join(folder.substr(0, folder.rfind(L'\\')), name);
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The files and folders that the next restart deletes or moves (the sources of the
// pending renames), in lower case.
std::vector<std::wstring> PendingRenameSources() {
    std::vector<std::wstring> sources;
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations",
                     RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return sources;
    }
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations",
                     RRF_RT_REG_MULTI_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS) {
        return sources;
    }
    // Pairs of source and destination, a deletion's destination empty: every string is
    // a candidate, the empty ones dropped.
    const std::size_t length = size / sizeof(wchar_t);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != L'\0') continue;
        if (i > begin) sources.push_back(Lower(std::wstring(text.data() + begin, i - begin)));
        begin = i + 1;
    }
    return sources;
}

// The names in `now` that `before` did not have, counted: a name there twice now and once
// before was added once. Wine reuses process numbers, so a hand-over's "~<pid> Setup.exe"
// may be scheduled again under a name an earlier uninstall of the session scheduled.
std::vector<std::wstring> Added(std::vector<std::wstring> before,
                                const std::vector<std::wstring>& now) {
    std::vector<std::wstring> added;
    for (const std::wstring& name : now) {
        const auto seen = std::find(before.begin(), before.end(), name);
        if (seen == before.end()) {
            added.push_back(name);
        } else {
            before.erase(seen);
        }
    }
    return added;
}

bool AnyHolds(const std::vector<std::wstring>& names, const std::wstring& part) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& name) {
        return Lower(name).find(Lower(part)) != std::wstring::npos;
    });
}

class OneAtATimeTest : public SetupTest {
protected:
    void TearDown() override {
        for (const wchar_t* name : {L"Text - English.csv", L"Text - German.csv"})
            RemoveFolderTree(Join(TempFolder(), name));
        SetupTest::TearDown();
    }

    DWORD Await(Process& setup, DWORD timeoutMs = kWaitMs) {
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, timeoutMs))
            << "Setup.exe did not end within " << timeoutMs << " ms";
        EXPECT_EQ(Narrow(seen), "") << "a window of the unattended setup became visible";
        return exitCode;
    }

    DWORD RunSilent(const PackageCopy& copy, const std::wstring& arguments) {
        Process setup;
        Start(setup, copy, arguments);
        return Await(setup);
    }

    DWORD UninstallSilently() {
        Process uninstall;
        EXPECT_TRUE(uninstall.Start(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent"));
        return Await(uninstall, kUninstallWaitMs);
    }

    void ExpectInstalled() {
        EXPECT_TRUE(FileExists(Join(installFolder_, L"Setup.exe")));
        EXPECT_TRUE(FileExists(Join(installFolder_, L"ExampleViewer.exe")));
        EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_TRUE(FolderExists(programGroup_));
    }

    void ExpectNothingInstalled() {
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(FolderExists(installFolder_));
        EXPECT_FALSE(FolderExists(programGroup_));
    }

    // What a refused removal must not add to: the temporary folder (where the first phase
    // moves its program while the copy runs) and the renames of the next restart.
    void NoteBefore() {
        tempBefore_ = FolderNames(TempFolder());
        renamesBefore_ = PendingRenameSources();
    }

    // After a refused removal: the installation as it was, its setup program in place,
    // nothing of it moved away or left for the restart to delete.
    void ExpectKept() {
        ExpectInstalled();
        const std::vector<std::wstring> moved = Added(tempBefore_, FolderNames(TempFolder()));
        EXPECT_FALSE(AnyHolds(moved, L" Setup.exe")) << "a setup program was moved away and left";
        const std::vector<std::wstring> renames = Added(renamesBefore_, PendingRenameSources());
        EXPECT_FALSE(AnyHolds(renames, L"Setup.exe")) << "the restart would delete a setup program";
    }

    std::vector<std::wstring> tempBefore_;
    std::vector<std::wstring> renamesBefore_;
};

TEST_F(OneAtATimeTest, ARefusedSecondPhaseKeepsTheInstalledSetupProgram) {
    PackageCopy copy(L"refused-language");
    ASSERT_EQ(RunSilent(copy, L"-silent"), 0u);

    // The copy in the temporary folder finds no language file: where its language files
    // would go, folders of their names stand, so it ends at start with 11.
    for (const wchar_t* name : {L"Text - English.csv", L"Text - German.csv"})
        ASSERT_TRUE(CreateFolderTree(Join(TempFolder(), name)));
    NoteBefore();
    EXPECT_EQ(UninstallSilently(), 11u);
    ExpectKept();
    for (const wchar_t* name : {L"Text - English.csv", L"Text - German.csv"})
        ASSERT_TRUE(RemoveFolderTree(Join(TempFolder(), name)));
    NoteBefore();
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
    // The program that ran the successful removal goes at the restart, as before.
    EXPECT_TRUE(AnyHolds(Added(renamesBefore_, PendingRenameSources()), L" Setup.exe"));
}

TEST_F(OneAtATimeTest, AnApplicationStartedBetweenThePhasesKeepsTheSetupProgram) {
    PackageCopy copy(L"refused-running");
    ASSERT_EQ(RunSilent(copy, L"-silent"), 0u);

    // Nothing runs at the first phase's check; the application answers the copy's.
    Process application;
    ASSERT_TRUE(application.Start(BesideThisTest(L"deny_later_query.exe"),
                                  std::wstring(L"1 ") + kRunningCheckMessage));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"DenyLaterQueryWindow", nullptr) != nullptr; }));
    NoteBefore();
    EXPECT_EQ(UninstallSilently(), 320u);
    ExpectKept();
    application.Terminate();
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
}

TEST_F(OneAtATimeTest, WhileAnotherProcedureRunsBothModesEndWith1618HavingWrittenNothing) {
    PackageCopy copy(L"locked");
    const std::wstring log = Join(sandbox_, L"log.txt");
    {
        // Another procedure of the application holds the lock.
        const HANDLE lock = CreateMutexW(nullptr, TRUE, kLockName);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(RunSilent(copy, L"-silent \"-log=" + log + L"\""), kExitAnotherRunning);
        ExpectNothingInstalled();
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey));
        std::string logged;
        ASSERT_TRUE(ReadBytes(log, logged));
        EXPECT_EQ(logged.find("step: "), std::string::npos) << logged;
        EXPECT_NE(logged.find("exit code 1618"), std::string::npos) << logged;

        // The dialog's Install button: the system's message, then the end with 1618.
        Process dialog;
        Start(dialog, copy);
        const HWND window = Dialog(dialog);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Click(window, IDC_INSTALL));
        const HWND box = WaitForMessageBox(dialog.Id(), window);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(PostMessageW(box, WM_COMMAND, IDOK, 0));
        EXPECT_EQ(ExitCode(dialog), kExitAnotherRunning);
        ExpectNothingInstalled();
        ReleaseMutex(lock);
        CloseHandle(lock);
    }

    ASSERT_EQ(RunSilent(copy, L"-silent"), 0u);
    {
        const HANDLE lock = CreateMutexW(nullptr, TRUE, kLockName);
        ASSERT_NE(lock, nullptr);
        NoteBefore();
        EXPECT_EQ(UninstallSilently(), kExitAnotherRunning);
        ExpectKept();
        ReleaseMutex(lock);
        CloseHandle(lock);
    }
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
}

TEST_F(OneAtATimeTest, TwoUnattendedInstallsStartedTogetherNeverMix) {
    PackageCopy first(L"together-1");
    PackageCopy second(L"together-2");
    const std::wstring firstLog = Join(sandbox_, L"first.txt");
    const std::wstring secondLog = Join(sandbox_, L"second.txt");
    Process a;
    Process b;
    Start(a, first, L"-silent \"-log=" + firstLog + L"\"");
    Start(b, second, L"-silent \"-log=" + secondLog + L"\"");
    const DWORD codeA = Await(a);
    const DWORD codeB = Await(b);
    // Either one ran while the other ended with 1618 before its first step, or they ran
    // one after the other (the second then installs over the first).
    const bool oneRefused = (codeA == 0 && codeB == kExitAnotherRunning) ||
                            (codeA == kExitAnotherRunning && codeB == 0);
    EXPECT_TRUE(oneRefused || (codeA == 0 && codeB == 0)) << codeA << " " << codeB;
    for (const auto& [code, log] : {std::pair{codeA, firstLog}, std::pair{codeB, secondLog}}) {
        if (code != kExitAnotherRunning) continue;
        std::string logged;
        ASSERT_TRUE(ReadBytes(log, logged));
        EXPECT_EQ(logged.find("step: "), std::string::npos) << logged;
    }
    ExpectInstalled();
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
}

}  // namespace
}  // namespace e2e
