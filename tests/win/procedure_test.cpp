// The install and uninstall procedures through a front end of the test's own: what they
// show (with the language line of each message), the outcome they return, and that a
// procedure stopped early touches nothing. Nobody denies the running-check broadcast here.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "install/install_procedure.h"
#include "language/language_lines.h"
#include "package/package_signature.h"
#include "system/shell_folder_query.h"
#include "test_support/files.h"
#include "test_support/registry.h"
#include "uninstall/uninstall_procedure.h"

namespace {

namespace line = language_line;

// Acknowledges every message and records what the procedure asked of it.
class RecordingUi : public ProcedureUi {
public:
    std::vector<ProcedureMessage> messages;
    std::vector<bool> busyChanges;
    uint32_t pacedMs = 0;
    uint32_t retryWaitedMs = 0;

    MessageAnswer ShowMessage(const ProcedureMessage& message) override {
        messages.push_back(message);
        return MessageAnswer::Acknowledged;
    }
    void SetProgressRange(std::uint16_t) override {}
    void SetProgressPosition(std::uint32_t) override {}
    void PaceDisplay(std::uint32_t milliseconds) override { pacedMs += milliseconds; }
    void WaitBeforeRetry(std::uint32_t milliseconds) override { retryWaitedMs += milliseconds; }
    void SetBusy(bool busy) override { busyChanges.push_back(busy); }
    HWND OwnerWindow() const override { return nullptr; }
};

// Line n of the test's language reads "line n".
LanguageTable NumberedLines() {
    LanguageTable table;
    for (std::size_t number = 0; number < 400; ++number) {
        table.Append(L"line " + std::to_wstring(number));
    }
    return table;
}

constexpr wchar_t kTestKey[] = L"Software\\VaroreProcedureTest";

std::wstring Description(const std::wstring& installFolder, const std::wstring& settingType) {
    return L"[Application title]\nProcedure Test\n[Application version short]\n1.0\n"
           L"[Application version long]\n1.0.0\n[Install Folder]\n" +
           installFolder +
           L"\n[Setup Filename]\nSetup.exe\n[Uninstall registry settings]\n"
           L"HKEY_CURRENT_USER\\" +
           std::wstring(kTestKey) + L"\n" + settingType + L":Value=Data\n[End]\nEnd\n";
}

SystemInformation SupportedComputer() {
    SystemInformation system;
    system.system.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    system.system.wProcessorLevel = 6;
    system.operatingSystemName = L"Windows 7 Service Pack 1";
    wcscpy(system.systemFolder, L"C:\\windows\\system32");
    return system;
}

class ProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test_support::Join(test_support::TempFolder(), L"procedure-test-folder");
        test_support::RemoveFolderTree(folder_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey);
    }
    void TearDown() override {
        test_support::RemoveFolderTree(folder_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey);
    }
    // The install of the test's description with `applicationFiles` (one name a line)
    // into folder_, on a supported computer; the entries are relative to the current
    // folder, as the setup's own folder is then.
    InstallInputs InputsListing(const std::wstring& applicationFiles) const {
        std::wstring text = Description(folder_, L"REG_SZ");
        text.insert(text.find(L"[End]"), L"[Application files]\n" + applicationFiles);
        InstallInputs inputs;
        EXPECT_TRUE(inputs.description.LoadText(text));
        inputs.language = NumberedLines();
        inputs.folders = ReadShellFolders();
        inputs.system = SupportedComputer();
        inputs.installFolder = folder_;
        return inputs;
    }

    std::wstring folder_;
};

// Each way the install stops before its file phase: the line of the stopping message is
// the outcome's, and nothing after the stop is written.
TEST_F(ProcedureTest, InstallStopsWithTheLineOfItsMessage) {
    struct Case {
        const char* name;
        WORD architecture;
        const wchar_t* settingType;
        std::vector<std::size_t> shownLines;
    };
    const Case cases[] = {
        {"processor not supported",
         PROCESSOR_ARCHITECTURE_AMD64,
         L"REG_SZ",
         {line::kProcessorNotSupported}},
        {"registry type unknown",
         PROCESSOR_ARCHITECTURE_INTEL,
         L"REG_BINARY",
         {line::kRegistryTypeUnknown}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        InstallInputs inputs;
        ASSERT_TRUE(inputs.description.LoadText(Description(folder_, item.settingType)));
        inputs.language = NumberedLines();
        inputs.folders = ReadShellFolders();
        inputs.system = SupportedComputer();
        inputs.system.system.wProcessorArchitecture = item.architecture;
        inputs.installFolder = folder_;
        RecordingUi ui;
        const ProcedureOutcome outcome = InstallProcedure(std::move(inputs), ui).Run();

        EXPECT_EQ(outcome.endCode, EndCode::Finished);
        EXPECT_FALSE(outcome.abortedAtRunningCheck);
        EXPECT_EQ(outcome.stopLine, item.shownLines.back());
        std::vector<std::size_t> shown;
        for (const ProcedureMessage& message : ui.messages) {
            shown.push_back(message.line);
            EXPECT_EQ(message.text, L"line " + std::to_wstring(message.line));
            EXPECT_EQ(message.caption, L"Procedure Test V1.0.0");
            EXPECT_EQ(message.kind, MessageKind::Stop);
            EXPECT_EQ(message.tone, MessageTone::Warning);
        }
        EXPECT_EQ(shown, item.shownLines);
        EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
        EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kTestKey));
        EXPECT_FALSE(test_support::FolderExists(folder_));
    }
}

// A signed package: the install checks every file before it writes anything, and each
// copy again after copying. The step that begins b.txt's copy (after a.txt's check and
// copy one after the other, before both when they are copied at the same time) stands
// for whatever may change a source file in between.
class ChangingUi : public RecordingUi {
public:
    std::function<void()> beforeCopyOfB;
    void BeginStep(const std::wstring& what) override {
        if (what == L"copy b.txt" && beforeCopyOfB) std::exchange(beforeCopyOfB, nullptr)();
    }
};

TEST_F(ProcedureTest, SignedInstallChecksFilesBeforeAndCopiesAfter) {
    const std::wstring source = test_support::Join(test_support::TempFolder(), L"procedure-source");
    test_support::RemoveFolderTree(source);
    ASSERT_TRUE(test_support::CreateFolderTree(source));
    ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, L"a.txt"), "first"));
    ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, L"b.txt"), "second"));
    const auto hash = [](const std::string& text) {
        return Sha256Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    const SignedPackage package({{"a.txt", hash("first")}, {"b.txt", hash("second")}}, "");
    // Entries are relative to the current folder, as the setup's own folder is then.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(source.c_str()));

    struct Case {
        const char* name;
        bool changeBeforeRun;  // else as b.txt's copy begins
    };
    const Case cases[] = {
        {"changed before the install", true},
        {"changed between the check and its copy", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        test_support::RemoveFolderTree(folder_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey);
        ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, L"b.txt"), "second"));
        InstallInputs inputs = InputsListing(L"a.txt\nb.txt\n");
        inputs.package = package;
        const auto change = [&] {
            test_support::WriteBytes(test_support::Join(source, L"b.txt"), "changed");
        };
        ChangingUi ui;
        if (item.changeBeforeRun) {
            change();
        } else {
            ui.beforeCopyOfB = change;
        }
        const ProcedureOutcome outcome = InstallProcedure(std::move(inputs), ui).Run();

        EXPECT_EQ(outcome.stopLine, line::kCopyFailed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, L"line 330 b.txt");
        // Stopped before anything was written, or after the copies with everything undone:
        // the differing copy, the first one, the folder and the registry key.
        EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kTestKey));
        EXPECT_FALSE(test_support::FolderExists(folder_));
    }
    SetCurrentDirectoryW(previous);
    test_support::RemoveFolderTree(source);
}

// Plain files in a row are copied two at a time; the outcomes still come in their order:
// the first missing source stops the install with its own path, and everything is undone.
TEST_F(ProcedureTest, FilesCopiedInPairsStopAtTheFirstFailureInTheirOrder) {
    const std::wstring source = test_support::Join(test_support::TempFolder(), L"procedure-pairs");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    struct Case {
        const char* name;
        std::vector<std::wstring> present;
        std::wstring stoppedAt;  // empty: installed
    };
    const Case cases[] = {
        {"all there", {L"a.txt", L"b.txt", L"c.txt"}, L""},
        {"the first of a pair missing", {L"b.txt", L"c.txt"}, L"a.txt"},
        {"the second of a pair missing", {L"a.txt", L"c.txt"}, L"b.txt"},
        {"both of the pair missing", {L"c.txt"}, L"a.txt"},
        {"the one after the pair missing", {L"a.txt", L"b.txt"}, L"c.txt"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        test_support::RemoveFolderTree(source);
        ASSERT_TRUE(test_support::CreateFolderTree(source));
        for (const std::wstring& name : item.present) {
            ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, name),
                                                 std::string(300000, static_cast<char>(name[0]))));
        }
        ASSERT_TRUE(SetCurrentDirectoryW(source.c_str()));
        RecordingUi ui;
        const ProcedureOutcome outcome =
            InstallProcedure(InputsListing(L"a.txt\nb.txt\nc.txt\n"), ui).Run();
        SetCurrentDirectoryW(previous);

        if (item.stoppedAt.empty()) {
            EXPECT_EQ(outcome.stopLine, 0u);
            for (const ProcedureMessage& message : ui.messages) {
                EXPECT_NE(message.kind, MessageKind::Stop) << message.line;
            }
            for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) {
                std::string bytes;
                EXPECT_TRUE(test_support::ReadBytes(test_support::Join(folder_, name), bytes));
                EXPECT_EQ(bytes, std::string(300000, static_cast<char>(name[0])));
            }
        } else {
            EXPECT_EQ(outcome.stopLine, line::kCopyFailed);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, L"line 330 " + item.stoppedAt);
            EXPECT_FALSE(test_support::FolderExists(folder_));
            EXPECT_FALSE(test_support::RegistryKeyExists(HKEY_CURRENT_USER, kTestKey));
        }
        test_support::RemoveFolderTree(folder_);
        test_support::DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey);
    }
    test_support::RemoveFolderTree(source);
}

// Two entries in a row from two folders land on one installed name (in any letter case):
// they go one after the other, never at the same time, and the second stays, as their
// order says, however much longer the first one's copy takes.
TEST_F(ProcedureTest, EntriesOfOneInstalledNameGoOneAfterTheOtherAndTheLastStays) {
    const std::wstring source =
        test_support::Join(test_support::TempFolder(), L"procedure-one-name");
    test_support::RemoveFolderTree(source);
    ASSERT_TRUE(test_support::CreateFolderTree(test_support::Join(source, L"one")));
    ASSERT_TRUE(test_support::CreateFolderTree(test_support::Join(source, L"two")));
    ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, L"one\\Same.txt"),
                                         std::string(32 << 20, '1')));
    ASSERT_TRUE(test_support::WriteBytes(test_support::Join(source, L"two\\same.TXT"), "second"));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(source.c_str()));
    RecordingUi ui;
    const ProcedureOutcome outcome =
        InstallProcedure(InputsListing(L"one\\Same.txt\ntwo\\same.TXT\n"), ui).Run();
    SetCurrentDirectoryW(previous);

    EXPECT_EQ(outcome.stopLine, 0u);
    for (const ProcedureMessage& message : ui.messages) {
        EXPECT_NE(message.kind, MessageKind::Stop) << message.line;
    }
    std::string bytes;
    EXPECT_TRUE(test_support::ReadBytes(test_support::Join(folder_, L"same.txt"), bytes));
    EXPECT_TRUE(bytes == "second") << bytes.size() << " bytes, beginning " << bytes.substr(0, 8);
    test_support::RemoveFolderTree(source);
}

// The second uninstall phase refuses a folder it must not work in, with one message, and
// its outcome names that line as the stop and as the first failure.
TEST_F(ProcedureTest, RemovalRefusesAnUnsafeFolder) {
    for (const wchar_t* folder : {L"", L"C:", L"C:\\", L"relative\\folder"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(folder)));
        UninstallInputs inputs;
        ASSERT_TRUE(inputs.description.LoadText(Description(folder_, L"REG_SZ")));
        inputs.language = NumberedLines();
        inputs.fromTemp = true;
        inputs.installFolder = folder;
        RecordingUi ui;
        const ProcedureOutcome outcome = RunUninstall(std::move(inputs), ui);

        EXPECT_EQ(outcome.endCode, EndCode::Finished);
        EXPECT_EQ(outcome.stopLine, line::kNoInstallFolder);
        EXPECT_EQ(outcome.firstFailureLine, line::kNoInstallFolder);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].line, line::kNoInstallFolder);
        EXPECT_EQ(ui.messages[0].caption, L"line " + std::to_wstring(line::kUninstallCaption));
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Stop);
        EXPECT_EQ(ui.pacedMs + ui.retryWaitedMs, 0u);
    }
}

}  // namespace

namespace {

// The removal with an unknown desktop and Start menu folder skips their shortcuts
// quietly, as the install does, and touches nothing at the root of the current drive
// (where an empty folder would point). The rest of the removal runs as always: the
// run-down of the bar is paced through the front end, and the end is a notice.
TEST_F(ProcedureTest, RemovalSkipsShortcutsOfUnknownFolders) {
    const std::wstring temp = test_support::Join(test_support::TempFolder(), L"procedure-temp");
    test_support::RemoveFolderTree(temp);
    ASSERT_TRUE(test_support::CreateFolderTree(temp));
    ASSERT_TRUE(test_support::CreateFolderTree(folder_));
    ASSERT_TRUE(test_support::WriteBytes(test_support::Join(folder_, L"App.exe"), "app"));
    // Where "<empty folder>\Procedure App.lnk" would point: the root of the current
    // drive, here the drive of the temporary folder.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(temp.c_str()));
    const std::wstring atRoot = L"\\Procedure App.lnk";
    ASSERT_TRUE(test_support::WriteBytes(atRoot, "planted"));

    std::wstring text = Description(folder_, L"REG_SZ");
    text.insert(text.find(L"[End]"), L"[Application files]\nApp.exe:+Procedure App\n");
    UninstallInputs inputs;
    ASSERT_TRUE(inputs.description.LoadText(text));
    inputs.language = NumberedLines();
    inputs.folders.temp = temp;
    inputs.fromTemp = true;
    inputs.installFolder = folder_;
    RecordingUi ui;
    const ProcedureOutcome outcome = RunUninstall(std::move(inputs), ui);

    EXPECT_EQ(outcome.endCode, EndCode::UninstallDone);
    EXPECT_EQ(outcome.firstFailureLine, 0u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].line, line::kRemoved);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Notice);
    EXPECT_EQ(ui.pacedMs, 20u * 250u);
    EXPECT_FALSE(test_support::FolderExists(folder_));
    EXPECT_TRUE(test_support::FileExists(atRoot));
    DeleteFileW(atRoot.c_str());
    SetCurrentDirectoryW(previous);
    test_support::RemoveFolderTree(temp);
}

}  // namespace
