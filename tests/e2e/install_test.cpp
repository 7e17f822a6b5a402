// The install procedure of the example package, run from the dialog as a user runs it
// and checked as the system sees the result: the registry, the installation folder, the
// data folder, the shortcuts read back through the shell link object, the progress bar,
// every message with its caption, icon and buttons, and the programs started.
#include <iterator>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kShortVersionedTitle[] = L"Example Viewer V1.0";
const wchar_t kAdobeKey[] = L"Software\\Adobe";
const wchar_t kReaderKey[] = L"Software\\Adobe\\Acrobat Reader";
// Wine's per-program settings: "Version" picks the Windows version Setup.exe is told.
const wchar_t kWineSetupDefaultsKey[] = L"Software\\Wine\\AppDefaults\\Setup.exe";
const wchar_t kReaderInstaller[] = L"Reader\\AdbeRdr_en_US.exe";  // "Acrobat Filename"
// Entries of the example: 9 application entries (one "-"), 1 data entry.
constexpr int kProgressEnd = 2 * (9 + 1);
// Neither check box ticked.
const InstallBoxes kNoBoxes{false, false};

void ExpectShortcut(const std::wstring& path, const std::wstring& target,
                    const std::wstring& arguments) {
    const Shortcut shortcut = ReadShortcut(path);
    ASSERT_TRUE(shortcut.read) << "no readable shortcut " << Narrow(path);
    EXPECT_EQ(Narrow(Upper(shortcut.target)), Narrow(Upper(target))) << Narrow(path);
    EXPECT_EQ(Narrow(shortcut.arguments), Narrow(arguments)) << Narrow(path);
    EXPECT_EQ(Narrow(shortcut.description), Narrow(kPublisher)) << Narrow(path);
}

bool SameBytes(const std::wstring& first, const std::wstring& second) {
    std::string a, b;
    return ReadBytes(first, a) && ReadBytes(second, b) && a == b;
}

// Waits for a viewer window whose program is `program` (compared without case).
HWND WaitForViewerStartedFrom(const std::wstring& program, DWORD timeoutMs = kWaitMs) {
    HWND match = nullptr;
    WaitUntil(
        [&] {
            for (const HWND window : WindowsOfClass(kViewerWindowClass)) {
                if (Upper(ProgramOf(window)) == Upper(program)) match = window;
            }
            return match != nullptr;
        },
        timeoutMs);
    return match;
}

void CloseViewers() {
    for (const HWND window : WindowsOfClass(kViewerWindowClass))
        PostMessageW(window, WM_CLOSE, 0, 0);
    WaitUntil([] { return WindowsOfClass(kViewerWindowClass).empty(); }, 5000);
}

const std::vector<std::wstring> kInstalledFolder(std::begin(kInstalledNames),
                                                 std::end(kInstalledNames));

class InstallTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        RemoveLeftovers();
    }

    void TearDown() override {
        CloseViewers();
        RemoveLeftovers();
        SetupTest::TearDown();
    }

    static void RemoveLeftovers() {
        EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kAdobeKey));
        EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kWineSetupDefaultsKey));
    }

    static std::vector<std::wstring> Lines(const PackageCopy& copy) {
        return EnglishLines(copy.Folder());
    }

    void Answer(HWND box, int button) {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(AnswerMessageBox(box, button));
        ASSERT_TRUE(WaitForWindowGone(box));
    }

    void ExpectProgressAt(HWND dialog, int position) {
        int low = -1, high = -1;
        ProgressRange(dialog, IDC_PROGRESS, low, high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, kProgressEnd);
        EXPECT_EQ(ProgressPosition(dialog, IDC_PROGRESS), position);
    }

    std::wstring Installed(const std::wstring& name) const { return Join(installFolder_, name); }
};

TEST_F(InstallTest, InstallsTheExampleApplicationAndStartsIt) {
    PackageCopy copy(L"install-full");
    const std::vector<std::wstring> lines = Lines(copy);
    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);

    // No reader and no installer of it in the package: the download page is offered.
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[333], kVersionedTitle, MessageIcon::Information, {IDYES, IDNO}}, IDNO);
    const HWND last = ExpectMessageBox(setup.Id(), dialog,
                                       {FillIn(lines[334], kShortVersionedTitle),
                                        kVersionedTitle,
                                        MessageIcon::Information,
                                        {IDOK}},
                                       kLeaveOpen);
    ExpectProgressAt(dialog, kProgressEnd);
    Answer(last, IDOK);
    EXPECT_EQ(ExitCode(setup), 0u);

    // The application, started from the installation folder.
    const HWND viewer = WaitForViewerStartedFrom(Installed(L"ExampleViewer.exe"));
    EXPECT_NE(viewer, nullptr) << "the installed application was not started";

    // Registry settings in the uninstall key, the command in place of "UninstallString".
    struct StringValue {
        const wchar_t* name;
        std::wstring data;
    };
    const StringValue strings[] = {
        {L"DisplayName", L"Example Viewer"},
        {L"DisplayVersion", L"1.0.3"},
        {L"Publisher", kPublisher},
        {L"DisplayIcon", Installed(L"ExampleViewer.exe")},
        {L"URLInfoAbout", L"www.example.com"},
        // The program's path in quotes: the system splits an unquoted one at its first blank.
        {L"UninstallString", L"\"" + Installed(L"Setup.exe") + L"\" -uninstall"},
        {L"QuietUninstallString", L"\"" + Installed(L"Setup.exe") + L"\" -uninstall -silent"},
    };
    for (const StringValue& value : strings) {
        std::wstring data;
        EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, value.name, data))
            << Narrow(value.name);
        EXPECT_EQ(Narrow(data), Narrow(value.data)) << Narrow(value.name);
    }
    for (const wchar_t* name : {L"NoModify", L"NoRepair"}) {
        DWORD number = 0;
        EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, kUninstallKey, name, number))
            << Narrow(name);
        EXPECT_EQ(number, 1u) << Narrow(name);
    }

    // The application entries, the folder entry with its files; the "-" entry is not there.
    EXPECT_EQ(FolderNames(installFolder_), kInstalledFolder);
    for (const wchar_t* name :
         {L"Setup.exe", L"ExampleViewer.exe", L"Setup.eif", L"Setup.sig", L"Text - German.csv"}) {
        EXPECT_TRUE(SameBytes(copy.Path(name), Installed(name))) << Narrow(name);
    }
    EXPECT_EQ(FolderNames(Installed(L"Samples")),
              (std::vector<std::wstring>{L"Sample 1.txt", L"Sample 2.txt"}));
    EXPECT_TRUE(
        SameBytes(copy.Path(L"Samples\\Sample 2.txt"), Installed(L"Samples\\Sample 2.txt")));

    // The data file in the documents folder, in a folder named after the application.
    EXPECT_EQ(FolderNames(dataFolder_), (std::vector<std::wstring>{L"Example Notes.txt"}));
    EXPECT_TRUE(
        SameBytes(copy.Path(L"Example Notes.txt"), Join(dataFolder_, L"Example Notes.txt")));

    // Shortcuts: "+Example Viewer" on the desktop and in the group; "Setup ..." renamed.
    EXPECT_EQ(FolderNames(desktop_), (std::vector<std::wstring>{L"Example Viewer.lnk"}));
    ExpectShortcut(Join(desktop_, L"Example Viewer.lnk"), Installed(L"ExampleViewer.exe"), L"");
    EXPECT_EQ(FolderNames(programGroup_),
              (std::vector<std::wstring>{L"Example Viewer.lnk", L"Uninstall Example Viewer.lnk"}));
    ExpectShortcut(Join(programGroup_, L"Example Viewer.lnk"), Installed(L"ExampleViewer.exe"),
                   L"");
    ExpectShortcut(Join(programGroup_, L"Uninstall Example Viewer.lnk"), Installed(L"Setup.exe"),
                   L"-uninstall");
}

TEST_F(InstallTest, RunningCheckAbortRetryIgnoreThenInstallWithBothBoxesCleared) {
    PackageCopy copy(L"install-running");
    const std::vector<std::wstring> lines = Lines(copy);
    // The reader's installer is present; the example viewer plays it, so its start shows.
    ASSERT_TRUE(CreateFolderTree(copy.Path(L"Reader")));
    ASSERT_TRUE(CopyFileW(copy.Path(L"ExampleViewer.exe").c_str(),
                          copy.Path(kReaderInstaller).c_str(), FALSE));

    Process running;
    ASSERT_TRUE(running.Start(copy.Path(L"ExampleViewer.exe")));
    ASSERT_NE(WaitForViewerStartedFrom(copy.Path(L"ExampleViewer.exe")), nullptr);

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy, &kNoBoxes);
    ASSERT_NE(dialog, nullptr);
    const std::wstring question = FillIn(lines[320], std::wstring(kVersionedTitle) + L" ");
    const std::vector<int> abortRetryIgnore = {IDABORT, IDRETRY, IDIGNORE};

    // Abort: nothing has changed and Install works again.
    ExpectMessageBox(setup.Id(), dialog,
                     {question, lines[321], MessageIcon::Exclamation, abortRetryIgnore}, IDABORT);
    EXPECT_TRUE(NoMessageBoxWithin(setup.Id(), dialog, 1000));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_TRUE(ControlEnabled(dialog, IDC_INSTALL));
    EXPECT_EQ(ProgressPosition(dialog, IDC_PROGRESS), 0);

    // Retry asks again while the application still runs; Ignore goes on.
    ASSERT_TRUE(Click(dialog, IDC_INSTALL));
    ExpectMessageBox(setup.Id(), dialog,
                     {question, lines[321], MessageIcon::Exclamation, abortRetryIgnore}, IDRETRY);
    ExpectMessageBox(setup.Id(), dialog,
                     {question, lines[321], MessageIcon::Exclamation, abortRetryIgnore}, IDIGNORE);

    // No reader, its installer present: the offer names the version; Yes starts it.
    ExpectMessageBox(
        setup.Id(), dialog,
        {FillIn(lines[332], L"9.1"), kVersionedTitle, MessageIcon::Information, {IDYES, IDNO}},
        IDYES);
    EXPECT_NE(WaitForViewerStartedFrom(copy.Path(kReaderInstaller)), nullptr)
        << "the installer was not started";
    const HWND last = ExpectMessageBox(
        setup.Id(), dialog, {lines[338], kVersionedTitle, MessageIcon::Exclamation, {IDOK}},
        kLeaveOpen);
    ExpectProgressAt(dialog, kProgressEnd);
    Answer(last, IDOK);
    EXPECT_EQ(ExitCode(setup), 0u);

    // Installed, with Start-menu shortcuts only, and the application not started.
    EXPECT_TRUE(FileExists(Installed(L"ExampleViewer.exe")));
    EXPECT_TRUE(FileExists(Join(dataFolder_, L"Example Notes.txt")));
    EXPECT_TRUE(FolderNames(desktop_).empty());
    EXPECT_EQ(FolderNames(programGroup_),
              (std::vector<std::wstring>{L"Example Viewer.lnk", L"Uninstall Example Viewer.lnk"}));
    EXPECT_EQ(WaitForViewerStartedFrom(Installed(L"ExampleViewer.exe"), 2000), nullptr);
}

// Started in another current folder (from a command prompt elsewhere, a shortcut with a
// working folder of its own, a deployment tool), the setup finds the files, the folder
// entry and the reader's installer of its description next to itself and installs them all.
TEST_F(InstallTest, StartedInAnotherFolderInstallsCompletely) {
    PackageCopy copy(L"install-elsewhere");
    const std::vector<std::wstring> lines = Lines(copy);
    ASSERT_TRUE(CreateFolderTree(copy.Path(L"Reader")));
    ASSERT_TRUE(CopyFileW(copy.Path(L"ExampleViewer.exe").c_str(),
                          copy.Path(kReaderInstaller).c_str(), FALSE));
    const std::wstring elsewhere = Join(sandbox_, L"elsewhere");
    ASSERT_TRUE(CreateFolderTree(elsewhere));

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy, &kNoBoxes, elsewhere);
    ASSERT_NE(dialog, nullptr);
    ExpectMessageBox(
        setup.Id(), dialog,
        {FillIn(lines[332], L"9.1"), kVersionedTitle, MessageIcon::Information, {IDYES, IDNO}},
        IDNO);
    const HWND last = ExpectMessageBox(
        setup.Id(), dialog, {lines[338], kVersionedTitle, MessageIcon::Exclamation, {IDOK}},
        kLeaveOpen);
    ExpectProgressAt(dialog, kProgressEnd);
    Answer(last, IDOK);
    EXPECT_EQ(ExitCode(setup), 0u);

    EXPECT_EQ(FolderNames(installFolder_), kInstalledFolder);
    EXPECT_EQ(FolderNames(Installed(L"Samples")),
              (std::vector<std::wstring>{L"Sample 1.txt", L"Sample 2.txt"}));
    EXPECT_TRUE(
        SameBytes(copy.Path(L"Example Notes.txt"), Join(dataFolder_, L"Example Notes.txt")));
    EXPECT_TRUE(FolderNames(elsewhere).empty());
}

TEST_F(InstallTest, UntestedSystemAndNoProgramGroupGoOnWithDesktopShortcutsAndNoReaderOffer) {
    PackageCopy copy(L"install-no-group");
    const std::vector<std::wstring> lines = Lines(copy);
    // Windows NT 4.0 is none of the supported systems: a notice, and the installation goes on.
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kWineSetupDefaultsKey, L"Version", L"nt40"));
    // A Start menu below a file: the program group cannot be created.
    ASSERT_TRUE(WriteBytes(Join(sandbox_, L"not a folder"), "x"));
    const std::wstring blockedGroupParent = Join(Join(sandbox_, L"not a folder"), L"Programs");
    ScopedShellFolders startMenu({{L"Programs", blockedGroupParent}});
    ASSERT_TRUE(startMenu.Ok());
    // An empty reader key counts as an installed reader.
    HKEY reader = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kReaderKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                              &reader, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(reader);

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, IDC_OPERATING_SYSTEM).rfind(L"Windows NT 4.0", 0), 0u)
        << Narrow(ControlText(dialog, IDC_OPERATING_SYSTEM));
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[323], kVersionedTitle, MessageIcon::Information, {IDOK}}, IDOK);
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[329], kVersionedTitle, MessageIcon::Exclamation, {IDOK}}, IDOK);
    const HWND last = ExpectMessageBox(setup.Id(), dialog,
                                       {FillIn(lines[334], kShortVersionedTitle),
                                        kVersionedTitle,
                                        MessageIcon::Information,
                                        {IDOK}},
                                       kLeaveOpen);
    ExpectProgressAt(dialog, kProgressEnd);
    Answer(last, IDOK);
    EXPECT_EQ(ExitCode(setup), 329u);
    EXPECT_NE(WaitForViewerStartedFrom(Installed(L"ExampleViewer.exe")), nullptr);

    EXPECT_TRUE(FileExists(Installed(L"Setup.exe")));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_FALSE(FolderExists(blockedGroupParent));
    ExpectShortcut(Join(desktop_, L"Example Viewer.lnk"), Installed(L"ExampleViewer.exe"), L"");
}

TEST_F(InstallTest, MissingSourceFileStopsWithItsPath) {
    PackageCopy copy(L"install-missing-file");
    const std::vector<std::wstring> lines = Lines(copy);
    ASSERT_TRUE(copy.RemoveFile(L"Text - German.csv"));

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    const HWND box = ExpectMessageBox(
        setup.Id(), dialog,
        {lines[330] + L" Text - German.csv", kVersionedTitle, MessageIcon::Exclamation, {IDOK}},
        kLeaveOpen);
    ExpectProgressAt(dialog, 2 * 5);  // the five entries before it were done
    Answer(box, IDOK);
    EXPECT_EQ(ExitCode(setup), 330u);

    // What was done before is undone; nothing after the failed entry happened.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FileExists(Join(desktop_, L"Example Viewer.lnk")));
    EXPECT_FALSE(FolderExists(dataFolder_));
    EXPECT_EQ(WaitForViewerStartedFrom(Installed(L"ExampleViewer.exe"), 2000), nullptr);
}

TEST_F(InstallTest, AnUnknownRegistryTypeStopsAndUndoesTheSettingsBeforeIt) {
    PackageCopy copy(L"install-registry");
    const std::vector<std::wstring> lines = Lines(copy);
    std::string text = ExampleDescriptionText();
    ASSERT_FALSE(text.empty());
    // A folder with a trailing backslash: the uninstall command keeps both backslashes.
    text = WithValue(text, "Install Folder", "$Program Files Folder$\\Example Viewer\\");
    text =
        WithValue(text, "Uninstall registry settings",
                  "HKEY_CURRENT_"
                  "USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example Viewer\n"
                  "REG_SZ:UninstallString=whatever is listed\n"
                  "REG_DWORD:Digits=12abc\n"
                  "REG_DWORD:MinusOne=-1\n"
                  "REG_DWORD:Big=99999999999\n"
                  "REG_DWORD:NoDigits=abc\n"
                  "reg_sz:Lower=x\n"
                  "REG_SZ:After=y");
    ASSERT_TRUE(WriteDescription(copy, text));

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[327], kVersionedTitle, MessageIcon::Exclamation, {IDOK}}, IDOK);
    EXPECT_EQ(ExitCode(setup), 327u);

    // The values written before the unknown type are undone with the key they made.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FolderExists(programGroup_));
}

TEST_F(InstallTest, InstallationFolderThatCannotBeCreatedStops) {
    PackageCopy copy(L"install-blocked-folder");
    const std::vector<std::wstring> lines = Lines(copy);
    // Below a file: the level under it cannot be created.
    const std::wstring blocked = copy.Path(L"Setup.exe") + L"\\Example Viewer";
    ASSERT_TRUE(WriteDescription(
        copy, WithValue(ExampleDescriptionText(), "Install Folder", Narrow(blocked))));

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[328], kVersionedTitle, MessageIcon::Exclamation, {IDOK}}, IDOK);
    EXPECT_EQ(ExitCode(setup), 328u);

    // The registry settings came first and are undone.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_TRUE(FileExists(copy.Path(L"Setup.exe")));
}

TEST_F(InstallTest, UnknownStartMenuAndDocumentsFoldersNeverWriteAtTheDriveRoot) {
    PackageCopy copy(L"install-no-shell-folders");
    const std::vector<std::wstring> lines = Lines(copy);
    // No application entries, one data entry: nothing to pace before the data copy.
    ASSERT_TRUE(
        WriteDescription(copy, WithValue(ExampleDescriptionText(), "Application files", "")));
    ScopedShellFolders unknown({{L"Programs", L""}, {L"Personal", L""}});
    ASSERT_TRUE(unknown.Ok());

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    ExpectMessageBox(setup.Id(), dialog,
                     {lines[329], kVersionedTitle, MessageIcon::Exclamation, {IDOK}}, IDOK);
    ExpectMessageBox(
        setup.Id(), dialog,
        {lines[330] + L" Example Notes.txt", kVersionedTitle, MessageIcon::Exclamation, {IDOK}},
        IDOK);
    EXPECT_EQ(ExitCode(setup), 330u);

    EXPECT_FALSE(FolderExists(Join(L"C:\\", kVersionedTitle)));
    EXPECT_FALSE(FolderExists(L"C:\\Example Viewer"));
    // The stop undid the installation folder it had made.
    EXPECT_FALSE(FolderExists(installFolder_));
}

}  // namespace
}  // namespace e2e
