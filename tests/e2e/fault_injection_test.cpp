// Fault injection at every recorded change: SetupFaulty.exe (the setup program with the
// tests' fault seam) makes the k-th change that the install records fail, for k = 1 to the
// last, for a first install of the example and for an upgrade over its previous version.
// After each stopped run the whole state is compared with the state before it: every file
// under drive C (the system folder aside) with a hash of its bytes, and `reg export` of
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"

namespace e2e {
namespace {

constexpr DWORD kUninstallWaitMs = 60000;

// The folder of this test program (outside drive C, so that its files are no part of the
// state compared).
std::wstring TestFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length);
    return program.substr(0, program.rfind(L'\\'));
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

uint64_t HashOf(const std::string& bytes) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// False for a folder that is a link out of drive C (Wine links some of the user's folders
// to the host's home folder, which is no part of the state and may be large).
bool StaysOnDriveC(const std::wstring& folder) {
    const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    wchar_t resolved[MAX_PATH * 2] = {};
    const DWORD length = GetFinalPathNameByHandleW(handle, resolved, MAX_PATH * 2, 0);
    CloseHandle(handle);
    const std::wstring path = Lower(std::wstring(resolved, length < MAX_PATH * 2 ? length : 0));
    return path.rfind(L"\\\\?\\c:\\", 0) == 0 || path.rfind(L"c:\\", 0) == 0;
}

// "path" for a folder, "path = size hash" for a file, every level below `folder`.
void ListTree(const std::wstring& folder, std::map<std::wstring, std::string>& state) {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(Join(folder, L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = Join(folder, name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            state[path] = "folder";
            if (StaysOnDriveC(path)) ListTree(path, state);
        } else {
            std::string bytes;
            ReadBytes(path, bytes);
            state[path] = std::to_string(bytes.size()) + " " + std::to_string(HashOf(bytes));
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

struct MachineState {
    std::map<std::wstring, std::string> files;
    std::string currentUser;
    std::string localMachine;
};

// A name for this test's own files in the test program's folder, which the Wine sessions
// share: the two cases may run at once, each in a session of its own.
std::wstring OwnFileName(const std::wstring& what) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? test->name() : "none";
    return Join(TestFolder(), L"fault-injection-" + std::wstring(name.begin(), name.end()) + L"-" + what);
}

bool ExportRegistry(const std::wstring& root, std::string& text) {
    const std::wstring file = OwnFileName(root + L".reg");
    DeleteFileW(file.c_str());
    Process reg;
    if (!reg.Start(L"C:\\windows\\system32\\reg.exe", L"export " + root + L" \"" + file + L"\" /y"))
        return false;
    DWORD exitCode = 1;
    if (!reg.WaitForExit(exitCode, 60000) || exitCode != 0) return false;
    return ReadBytes(file, text);
}

MachineState ReadState() {
    MachineState state;
    for (const std::wstring& name : FolderNames(L"C:\\")) {
        if (Lower(name) == L"windows") continue;  // no install writes there
        const std::wstring path = Join(L"C:\\", name);
        state.files[path] = FolderExists(path) ? "folder" : "file";
        if (FolderExists(path)) ListTree(path, state.files);
    }
    EXPECT_TRUE(ExportRegistry(L"HKCU", state.currentUser));
    EXPECT_TRUE(ExportRegistry(L"HKLM", state.localMachine));
    return state;
}

// What differs, a line each, for the failure message.
std::string Differences(const MachineState& before, const MachineState& after) {
    std::string out;
    for (const auto& [path, what] : after.files) {
        const auto it = before.files.find(path);
        if (it == before.files.end())
            out += "  added " + Narrow(path) + "\n";
        else if (it->second != what)
            out += "  changed " + Narrow(path) + "\n";
    }
    for (const auto& [path, what] : before.files) {
        if (after.files.count(path) == 0) out += "  removed " + Narrow(path) + "\n";
    }
    if (before.currentUser != after.currentUser) out += "  HKEY_CURRENT_USER differs\n";
    if (before.localMachine != after.localMachine) out += "  HKEY_LOCAL_MACHINE differs\n";
    return out;
}

class FaultInjectionTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        Reset();
        countFile_ = OwnFileName(L"count.txt");
        SetEnvironmentVariableW(L"SETUP_FAULT_COUNT_FILE", countFile_.c_str());
    }

    void TearDown() override {
        SetEnvironmentVariableW(L"SETUP_FAULT_COUNT_FILE", nullptr);
        SetEnvironmentVariableW(L"SETUP_FAULT_AT", nullptr);
        Reset();
        SetupTest::TearDown();
    }

    // Nothing of an installation: uninstalled when there is one, the leftovers removed.
    void Reset() {
        if (FileExists(Join(installFolder_, L"Setup.exe")))
            Run(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent", kUninstallWaitMs);
        for (const wchar_t* group : {L"Example Viewer V1.0.3", L"Example Viewer V0.9.1"})
            RemoveFolderTree(Join(programs_, group));
        RemoveFolderTree(installFolder_);
        RemoveFolderTree(sandbox_);
        ResetState();
        CreateFolderTree(desktop_);
        CreateFolderTree(documents_);
    }

    DWORD Run(const std::wstring& program, const std::wstring& arguments,
              DWORD timeoutMs = kWaitMs) {
        Process setup;
        EXPECT_TRUE(setup.Start(program, arguments));
        DWORD exitCode = 0xDEAD;
        EXPECT_TRUE(setup.WaitForExit(exitCode, timeoutMs));
        return exitCode;
    }

    // The faulty program's run in the package copy, failing change `k` (0: none).
    DWORD RunFaulty(const PackageCopy& copy, long k) {
        SetEnvironmentVariableW(L"SETUP_FAULT_AT", std::to_wstring(k).c_str());
        return Run(copy.Path(L"SetupFaulty.exe"), L"-silent");
    }

    long CountedChanges() {
        std::string text;
        return ReadBytes(countFile_, text) ? std::atol(text.c_str()) : 0;
    }

    // For k = 1 to the last change: a stopped run leaves the state as before; a run that
    // went on past its failure (a shortcut or the program group, which the install does
    // without) is undone by `reset` before the next.
    void EveryChangeFails(const PackageCopy& copy, const std::function<void()>& reset) {
        DeleteFileW(countFile_.c_str());
        ASSERT_EQ(RunFaulty(copy, 0), 0u);
        const long changes = CountedChanges();
        ASSERT_GT(changes, 10) << "too few recorded changes counted";
        reset();
        long stopped = 0;
        // The state after a stopped run is the state before the next one: nothing runs
        // between them, so it is read once for both.
        std::optional<MachineState> before;
        for (long k = 1; k <= changes; ++k) {
            if (!before) before = ReadState();
            const DWORD exitCode = RunFaulty(copy, k);
            if (exitCode == 0 || exitCode == 329) {
                reset();
                before.reset();
                continue;
            }
            ++stopped;
            EXPECT_TRUE(exitCode == 326 || exitCode == 328 || exitCode == 330)
                << "change " << k << ": exit code " << exitCode;
            MachineState after = ReadState();
            EXPECT_EQ(Differences(*before, after), "") << "change " << k << " of " << changes;
            before = std::move(after);
        }
        // Most changes stop the install: the registry, the folders and the copies.
        EXPECT_GT(stopped, changes / 2);
    }

    std::wstring countFile_;
};

bool CopyFaultyProgram(const PackageCopy& copy) {
    return CopyFileW(SETUP_FAULTY_PROGRAM, copy.Path(L"SetupFaulty.exe").c_str(), FALSE) != FALSE;
}

TEST_F(FaultInjectionTest, AFirstInstallThatFailsAtAnyChangeLeavesTheComputerAsItWas) {
    PackageCopy copy(L"fault-first");
    ASSERT_TRUE(CopyFaultyProgram(copy));
    EveryChangeFails(copy, [this] { Reset(); });
}

TEST_F(FaultInjectionTest, AnUpgradeThatFailsAtAnyChangeLeavesThePreviousVersionExactly) {
    // The previous version: another version (so another program group), a file and a
    // folder that the new one no longer has.
    PackageCopy old(L"fault-old");
    ASSERT_TRUE(old.WriteFile(L"Old.txt", "only in the old version"));
    ASSERT_TRUE(CreateFolderTree(old.Path(L"Extras")));
    ASSERT_TRUE(old.WriteFile(L"Extras\\Extra.txt", "an old folder's file"));
    std::string text = ExampleDescriptionText();
    ASSERT_FALSE(text.empty());
    text = WithValue(text, "Application version short", "0.9");
    text = WithValue(text, "Application version long", "0.9.1");
    const size_t files = text.find("[Application files]");
    ASSERT_NE(files, std::string::npos);
    text.insert(text.find('\n', files) + 1, "Old.txt\nExtras\\\n");
    ASSERT_TRUE(WriteDescription(old, text));

    PackageCopy copy(L"fault-upgrade");
    ASSERT_TRUE(CopyFaultyProgram(copy));
    const auto installOld = [&] {
        Reset();
        ASSERT_EQ(Run(old.SetupPath(), L"-silent"), 0u);
        ASSERT_TRUE(FileExists(Join(installFolder_, L"Old.txt")));
    };
    installOld();
    EveryChangeFails(copy, installOld);

    // And the upgrade that completes leaves exactly the new version's files.
    installOld();
    ASSERT_EQ(RunFaulty(copy, 0), 0u);
    EXPECT_FALSE(FileExists(Join(installFolder_, L"Old.txt")));
    EXPECT_FALSE(FolderExists(Join(installFolder_, L"Extras")));
    EXPECT_FALSE(FolderExists(Join(programs_, L"Example Viewer V0.9.1")));
    EXPECT_TRUE(FolderExists(programGroup_));
}

}  // namespace
}  // namespace e2e
