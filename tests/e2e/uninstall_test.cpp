// Uninstalling the example application as the system's list of installed programs does
// it: the installed Setup.exe with "-uninstall" hands over to a copy in the temporary
// folder, which removes the installation and schedules its own deletion at restart.
// The installations of the whole stories are made by the dialog's Install button, as a
// user makes them; the others unattended.
#include <algorithm>
#include <set>

#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"
#include "verifying_package.h"

namespace e2e {
namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// What the example's installation puts into its folder and program group.
const wchar_t* const kInstalledFiles[] = {
    L"Setup.exe",         L"ExampleViewer.exe",     L"Setup.eif",
    L"Setup.sig",         L"screenshot.bmp",        L"Text - English.csv",
    L"Text - German.csv", L"Samples\\Sample 1.txt", L"Samples\\Sample 2.txt"};
// What the first phase copies to the temporary folder besides the program.
const wchar_t* const kTemporaryCopies[] = {L"Setup.eif", L"screenshot.bmp", L"Text - English.csv",
                                           L"Text - German.csv"};

// The files and folders below `folder` down to `depth` levels, as paths relative to it.
void ListTree(const std::wstring& folder, const std::wstring& prefix, int depth,
              std::set<std::wstring>& out) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(Join(folder, L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        out.insert(prefix + name);
        if (depth > 1 && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ListTree(Join(folder, name), prefix + name + L"\\", depth - 1, out);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

std::set<std::wstring> Tree(const std::wstring& folder, int depth) {
    std::set<std::wstring> listing;
    ListTree(folder, L"", depth, listing);
    return listing;
}

// The strings of a REG_MULTI_SZ value, empty ones included (a rename to nothing is a deletion).
std::vector<std::wstring> PendingRenames() {
    DWORD type = 0;
    std::vector<BYTE> data;
    std::vector<std::wstring> strings;
    if (!ReadRawRegistryValue(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenames, type,
                              data) ||
        type != REG_MULTI_SZ) {
        return strings;
    }
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
    const size_t length = data.size() / sizeof(wchar_t);
    size_t begin = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != L'\0') continue;
        strings.emplace_back(text + begin, i - begin);
        begin = i + 1;
    }
    return strings;
}

// True when the list holds the pair (path, "") that deletes the file at restart.
bool ScheduledForDeletion(const std::wstring& path) {
    const std::vector<std::wstring> renames = PendingRenames();
    for (size_t i = 0; i + 1 < renames.size(); ++i) {
        if (Lower(renames[i]) == Lower(L"\\??\\" + path) && renames[i + 1].empty()) return true;
    }
    return false;
}

// A file put somewhere by the test, deleted again when the test ends.
struct PlantedFile {
    explicit PlantedFile(std::wstring at) : path(std::move(at)) {}
    ~PlantedFile() { DeleteFileW(path.c_str()); }
    PlantedFile(const PlantedFile&) = delete;
    PlantedFile& operator=(const PlantedFile&) = delete;
    const std::wstring path;
};

class UninstallTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        desktopShortcut_ = Join(desktop_, kDesktopShortcut);
        RemoveLeftovers();
    }

    void TearDown() override {
        RemoveLeftovers();
        SetupTest::TearDown();
    }

    static void RemoveLeftovers() {
        for (const wchar_t* name : kTemporaryCopies) DeleteFileW(Join(TempFolder(), name).c_str());
        DeleteFileW(TempPath(L"Setup.exe").c_str());
        DeleteFileW(TempPath(L"Setup.sig").c_str());
    }

    static std::wstring TempPath(const std::wstring& name) { return Join(TempFolder(), name); }
    std::wstring Installed(const std::wstring& name) const { return Join(installFolder_, name); }
    // The installation folder as the second phase receives it: from the upper-cased command line.
    std::wstring HandedOver(const std::wstring& name) const {
        return Join(UpperAscii(installFolder_), name);
    }

    // Installs the example as a user does (desktop icons ticked, no start afterwards,
    // Install, No to the offer of a document reader, OK to the final message), or
    // unattended, which makes the same installation in a second instead of the dialog's
    // paced ten: for the cases about the uninstall alone.
    enum class Installer { Person, Unattended };
    void Install(const PackageCopy& package, Installer installer = Installer::Unattended) {
        const DWORD code = installer == Installer::Person
                               ? InstallAsAPerson(package, {true, false})
                               : InstallUnattended(package);
        ASSERT_EQ(code, 0u) << "the installation did not finish";

        for (const wchar_t* name : kInstalledFiles)
            ASSERT_TRUE(FileExists(Installed(name))) << Narrow(name);
        for (const wchar_t* name : kProgramGroupShortcuts) {
            ASSERT_TRUE(FileExists(Join(programGroup_, name))) << Narrow(name);
        }
        ASSERT_TRUE(FileExists(desktopShortcut_));
        ASSERT_TRUE(FileExists(Join(dataFolder_, kDataFile)));
        ASSERT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        ASSERT_FALSE(RememberedLanguage().empty());
    }

    // Runs the uninstall command that the installation registered, follows the first
    // phase to its end and finds the second phase by its dialog.
    void StartUninstall(Process& firstPhase, Process& secondPhase, HWND& secondDialog) {
        std::wstring command;
        ASSERT_TRUE(
            ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", command));
        ASSERT_TRUE(firstPhase.StartCommandLine(command)) << Narrow(command);
        DWORD code = 0xDEAD;
        ASSERT_TRUE(firstPhase.WaitForExit(code)) << "the first phase did not end";
        EXPECT_EQ(code, 0u);  // handed over
        secondDialog = WaitForWindowOfAnotherProcess(kDialogCaption, firstPhase.Id());
        ASSERT_NE(secondDialog, nullptr) << "no second phase appeared";
        DWORD secondId = 0;
        GetWindowThreadProcessId(secondDialog, &secondId);
        ASSERT_TRUE(secondPhase.Attach(secondId));
        EXPECT_EQ(Lower(secondPhase.ImagePath()), Lower(TempPath(L"Setup.exe")));
    }

    void ExpectLine(DWORD processId, HWND dialog, size_t line,
                    MessageIcon icon = MessageIcon::Exclamation) {
        ExpectMessageBox(processId, dialog, {lines_[line], lines_[321], icon, {IDOK}});
    }

    // The last message of a complete second phase, with the bar run down to 0; its exit
    // code, 0 or the line of the first failure the removal reported.
    void ExpectRemovalFinished(Process& secondPhase, HWND dialog, DWORD exitCode = 0) {
        const HWND box = ExpectMessageBox(
            secondPhase.Id(), dialog,
            {lines_[352] + L" " + kVersionedTitle, lines_[321], MessageIcon::Information},
            kLeaveOpen);
        ASSERT_NE(box, nullptr) << "no final message";
        EXPECT_EQ(ProgressPosition(dialog, IDC_PROGRESS), 0);
        AnswerMessageBox(box, IDOK);
        DWORD code = 0xDEAD;
        ASSERT_TRUE(secondPhase.WaitForExit(code)) << "the second phase did not end";
        EXPECT_EQ(code, exitCode);
    }

    void ExpectStillInstalled() const {
        for (const wchar_t* name : kInstalledFiles)
            EXPECT_TRUE(FileExists(Installed(name))) << Narrow(name);
        for (const wchar_t* name : kProgramGroupShortcuts) {
            EXPECT_TRUE(FileExists(Join(programGroup_, name))) << Narrow(name);
        }
        EXPECT_TRUE(FileExists(desktopShortcut_));
        EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(RememberedLanguage().empty());
    }

    // The running-check question with the versioned title and a blank in it.
    std::wstring RunningQuestion() const {
        return FillIn(lines_[320], std::wstring(kVersionedTitle) + L" ");
    }

    // Put back after TearDown.
    SavedRegistryValue pendingRenames_{HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenames};
    std::wstring desktopShortcut_;
    const std::vector<std::wstring> lines_ = EnglishLines();
};

TEST_F(UninstallTest, InstallThenUninstallLeavesTheComputerAsItWas) {
    const std::wstring programFiles = ProgramFilesFolder();
    const std::wstring programs = programs_;
    const std::set<std::wstring> programFilesBefore = Tree(programFiles, 2);
    const std::set<std::wstring> programsBefore = Tree(programs, 3);
    const std::set<std::wstring> desktopBefore = Tree(desktop_, 1);

    PackageCopy package(L"uninstall-complete");
    ASSERT_NO_FATAL_FAILURE(Install(package, Installer::Person));
    // A file of the "-" entry: never installed, but the application may have made it.
    ASSERT_TRUE(WriteBytes(Installed(L"ExampleViewer.ini"), "[Viewer]\r\n"));
    // A program where the system would split an unquoted command at its first blank
    // ("C:\Program.exe" for "C:\Program Files\..."): the registered command must not
    // start it, and it does not when the program's path is quoted.
    const size_t blank = installFolder_.find(L' ');
    ASSERT_NE(blank, std::wstring::npos) << Narrow(installFolder_);
    const PlantedFile planted(installFolder_.substr(0, blank) + L".exe");
    ASSERT_TRUE(CopyFileW(package.Path(L"ExampleViewer.exe").c_str(), planted.path.c_str(), FALSE));

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));
    EXPECT_EQ(FindWindowW(kViewerWindowClass, nullptr), nullptr) << "a viewer was started";

    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_FALSE(FileExists(desktopShortcut_));
    EXPECT_EQ(Tree(programFiles, 2), programFilesBefore);
    EXPECT_EQ(Tree(programs, 3), programsBefore);
    EXPECT_EQ(Tree(desktop_, 1), desktopBefore);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    std::wstring language;
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, language));

    // The user's data stay.
    EXPECT_TRUE(FileExists(Join(dataFolder_, kDataFile)));

    // The copies are gone; the program that ran is deleted at the next restart.
    for (const wchar_t* name : kTemporaryCopies)
        EXPECT_FALSE(FileExists(TempPath(name))) << Narrow(name);
    EXPECT_TRUE(ScheduledForDeletion(TempPath(L"Setup.exe")))
        << "not in " << Narrow(kPendingRenames);
}

// The uninstall entries as Wine's own Programs and Features lists them
// (`uninstaller --list`): one "key|||display name" line each.
std::vector<std::string> ProgramsAndFeatures() {
    std::string output;
    DWORD code = 0xDEAD;
    EXPECT_TRUE(RunAndRead(L"uninstaller.exe --list", output, code)) << "uninstaller --list";
    EXPECT_EQ(code, 0u);
    std::vector<std::string> entries;
    size_t begin = 0;
    while (begin < output.size()) {
        size_t end = output.find('\n', begin);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) entries.push_back(line);
        begin = end + 1;
    }
    return entries;
}

bool Listed(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Wine's own Programs and Features, a client of the uninstall entry that nobody here
// wrote: it lists the example under its key with its display name, and its Remove runs
// the registered command. The person answers the removal's messages, and afterwards the
// list no longer holds the example.
TEST_F(UninstallTest, WinesProgramsAndFeaturesListsAndRemovesTheExample) {
    PackageCopy package(L"uninstall-programs-and-features");
    ASSERT_NO_FATAL_FAILURE(Install(package));
    const std::string entry = "Example Viewer|||Example Viewer";
    EXPECT_TRUE(Listed(ProgramsAndFeatures(), entry)) << "not listed: " << entry;

    Process remove;
    ASSERT_TRUE(remove.StartCommandLine(L"uninstaller.exe --remove \"Example Viewer\""));
    // The second phase: the copy in the temporary folder shows the dialog.
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (const HWND window : WindowsOfClass(L"#32770")) {
            if (IsWindowVisible(window) && WindowText(window) == kDialogCaption &&
                Lower(ProgramOf(window)) == Lower(TempPath(L"Setup.exe"))) {
                dialog = window;
            }
        }
        return dialog != nullptr;
    })) << "no second uninstall phase appeared";
    DWORD secondId = 0;
    GetWindowThreadProcessId(dialog, &secondId);
    Process secondPhase;
    ASSERT_TRUE(secondPhase.Attach(secondId));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));
    DWORD code = 0xDEAD;
    EXPECT_TRUE(remove.WaitForExit(code)) << "uninstaller --remove did not end";

    EXPECT_FALSE(Listed(ProgramsAndFeatures(), entry));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_FALSE(FileExists(desktopShortcut_));
    EXPECT_TRUE(FileExists(Join(dataFolder_, kDataFile)));
}

// The second phase's waits (the removal's retries, the run-down of the bar) handle the
// dialog's messages: a language change and a Close posted then are dropped, so the
// dialog neither ends early nor writes the remembered language again after the removal
// deleted it, and the removal ends as it always does.
TEST_F(UninstallTest, CommandsDuringTheRemovalAreDropped) {
    PackageCopy package(L"uninstall-commands");
    ASSERT_NO_FATAL_FAILURE(Install(package));

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    // The run-down of the bar has begun: the removal has deleted the registry values.
    ASSERT_TRUE(WaitUntil([&] {
        const int position = ProgressPosition(dialog, IDC_PROGRESS);
        return position > 0 && position < 100;
    })) << "the bar did not run down";
    const HWND languages = GetDlgItem(dialog, IDC_LANGUAGES);
    ASSERT_NE(languages, nullptr);
    const LRESULT count = SendMessageW(languages, LB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 2);
    const LRESULT selected = SendMessageW(languages, LB_GETCURSEL, 0, 0);
    SendMessageW(languages, LB_SETCURSEL, selected == 0 ? 1 : 0, 0);
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGES, LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(languages)));
    ASSERT_TRUE(PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0));
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0));

    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    std::wstring language;
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, language))
        << "the language change was carried out: " << Narrow(language);
}

// An uninstall key written with a trailing backslash names the same key: the installation
// writes it, and the uninstall deletes it instead of leaving the application in the
// system's list of installed programs.
TEST_F(UninstallTest, UninstallKeyWithATrailingBackslashIsDeleted) {
    PackageCopy package(L"uninstall-trailing-backslash");
    ASSERT_TRUE(WriteDescription(
        package,
        WithValue(ExampleDescriptionText(), "Uninstall registry settings",
                  "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                  "Uninstall\\Example Viewer\\\n"
                  "REG_SZ:DisplayName=$Application title$\n"
                  "REG_SZ:UninstallString=$Install Folder$\\$Setup Filename$ -uninstall")));
    ASSERT_NO_FATAL_FAILURE(Install(package));
    std::wstring name;
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", name));
    EXPECT_EQ(Narrow(name), "Example Viewer");

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FolderExists(installFolder_));
}

// The program built with a package verification key: the installed copy checks the
// installed Setup.sig at its start, the hand-over gives the temporary copy Setup.sig as
// well, and the removal leaves neither behind.
TEST_F(UninstallTest, SignedPackageUninstallsCompletely) {
    PackageCopy package(L"uninstall-signed");
    ASSERT_TRUE(MakeVerifyingPackage(package, nullptr, KeyHex(L"package-signing-key.hex")));
    ASSERT_NO_FATAL_FAILURE(Install(package));
    ASSERT_TRUE(FileExists(Installed(L"Setup.sig")));

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    // The temporary copy shows its dialog only after its own Setup.sig verified.
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));

    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FileExists(TempPath(L"Setup.sig")));
    for (const wchar_t* name : kTemporaryCopies)
        EXPECT_FALSE(FileExists(TempPath(name))) << Narrow(name);
}

// The one file a user downloaded: installed through its dialog, removed through the
// dialogs of the installed copy, which is the plain Setup.exe of the package.
TEST_F(UninstallTest, BundleInstallsAndUninstallsThroughTheDialogs) {
    PackageCopy package(L"uninstall-bundle");
    std::string bundle;
    ASSERT_TRUE(ReadBytes(BundlePath(), bundle));
    ASSERT_TRUE(LeaveBundleOnly(package, bundle));
    ASSERT_NO_FATAL_FAILURE(Install(package, Installer::Person));
    std::string installed, plain;
    ASSERT_TRUE(ReadBytes(Installed(L"Setup.exe"), installed) &&
                ReadBytes(Join(PackageFolder(), L"Setup.exe"), plain));
    EXPECT_TRUE(installed == plain) << "the installed Setup.exe is not the package's plain one";
    EXPECT_TRUE(ExtractedBundleFolders().empty());

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog));
    EXPECT_FALSE(FolderExists(installFolder_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_EQ(FolderNames(package.Folder()), std::vector<std::wstring>{L"Setup.exe"});
}

TEST_F(UninstallTest, RunningApplicationAbortLeavesEverythingInPlace) {
    PackageCopy package(L"uninstall-running");
    ASSERT_NO_FATAL_FAILURE(Install(package));
    Process viewer;
    ASSERT_TRUE(viewer.Start(Installed(L"ExampleViewer.exe")));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(kViewerWindowClass, nullptr) != nullptr; }));

    // First phase: Retry asks again while the application runs; Abort leaves the dialog open.
    Process firstPhase;
    std::wstring command;
    ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", command));
    ASSERT_TRUE(firstPhase.StartCommandLine(command));
    const HWND dialog = WaitForDialog(firstPhase.Id(), kDialogCaption);
    ASSERT_NE(dialog, nullptr);
    for (const int answer : {IDRETRY, IDABORT}) {
        ASSERT_NE(ExpectMessageBox(firstPhase.Id(), dialog,
                                   {RunningQuestion(),
                                    lines_[321],
                                    MessageIcon::Exclamation,
                                    {IDABORT, IDRETRY, IDIGNORE}},
                                   answer),
                  nullptr);
    }
    EXPECT_TRUE(NoMessageBoxWithin(firstPhase.Id(), dialog, 1500));
    EXPECT_TRUE(firstPhase.Running());
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(FileExists(TempPath(L"Setup.eif"))) << "the hand-over began";
    PressEscape(dialog);
    DWORD code = 0xDEAD;
    ASSERT_TRUE(firstPhase.WaitForExit(code));
    EXPECT_EQ(code, 2u);

    // Second phase: its buttons and Cancel are disabled, so Abort ends it.
    Process secondPhase;
    Start(secondPhase, package, L"-UninstallFromTemp -InstallFolder=\"" + installFolder_ + L"\\\"");
    const HWND secondDialog = Dialog(secondPhase);
    ASSERT_NE(secondDialog, nullptr);
    ASSERT_NE(ExpectMessageBox(secondPhase.Id(), secondDialog, {RunningQuestion()}, IDABORT),
              nullptr);
    EXPECT_EQ(ExitCode(secondPhase), 320u);

    ExpectStillInstalled();
    PostMessageW(FindWindowW(kViewerWindowClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_TRUE(viewer.WaitForExit(code));
}

// A file held open without delete sharing and a folder entry that holds a subfolder:
// each is reported with its line and its path, and the removal goes on with the rest.
TEST_F(UninstallTest, WhatCannotBeDeletedIsReportedAndTheRemovalGoesOn) {
    PackageCopy package(L"uninstall-blocked");
    ASSERT_NO_FATAL_FAILURE(Install(package));
    ASSERT_TRUE(CreateFolderTree(Installed(L"Samples\\Mine")));
    const HANDLE held =
        CreateFileW(Installed(L"ExampleViewer.exe").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    Process firstPhase;
    Process secondPhase;
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartUninstall(firstPhase, secondPhase, dialog));
    const DWORD id = secondPhase.Id();
    ASSERT_NO_FATAL_FAILURE(ExpectLine(id, dialog, 345));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(
        id, dialog, {HandedOver(L"ExampleViewer.exe"), kAppCaption, MessageIcon::None, {IDOK}}));
    ASSERT_NO_FATAL_FAILURE(ExpectLine(id, dialog, 344));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(
        id, dialog, {HandedOver(L"Samples"), kAppCaption, MessageIcon::None, {IDOK}}));
    ASSERT_NO_FATAL_FAILURE(ExpectLine(id, dialog, 348, MessageIcon::Information));
    ASSERT_NO_FATAL_FAILURE(ExpectRemovalFinished(secondPhase, dialog, 345));
    CloseHandle(held);

    // What could not go stays; everything else went.
    EXPECT_TRUE(FileExists(Installed(L"ExampleViewer.exe")));
    EXPECT_TRUE(FolderExists(Installed(L"Samples\\Mine")));
    for (const wchar_t* name : kInstalledFiles) {
        if (std::wstring(name) != L"ExampleViewer.exe") {
            EXPECT_FALSE(FileExists(Installed(name))) << Narrow(name);
        }
    }
    EXPECT_FALSE(FolderExists(programGroup_));
    EXPECT_FALSE(FileExists(desktopShortcut_));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
}

// The first phase cannot put its copy into the temporary folder, because a Setup.exe there
// is held open without sharing: line 342, and nothing is copied or removed.
TEST_F(UninstallTest, HandOverThatCannotCopyEndsWithLine342) {
    PackageCopy package(L"uninstall-no-hand-over");
    ASSERT_TRUE(package.Ok());
    ASSERT_TRUE(WriteBytes(TempPath(L"Setup.exe"), "someone else's"));
    const HANDLE held = CreateFileW(TempPath(L"Setup.exe").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    Process setup;
    Start(setup, package, L"-uninstall");
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectLine(setup.Id(), dialog, 342));
    EXPECT_EQ(ExitCode(setup), 342u);
    CloseHandle(held);

    std::string heldBytes;
    EXPECT_TRUE(ReadBytes(TempPath(L"Setup.exe"), heldBytes));
    EXPECT_EQ(heldBytes, "someone else's");
    for (const wchar_t* name : kTemporaryCopies)
        EXPECT_FALSE(FileExists(TempPath(name))) << Narrow(name);
    for (const wchar_t* name : kInstalledFiles)
        EXPECT_TRUE(FileExists(package.Path(name))) << Narrow(name);
}

// The second phase started by hand when the platform names no temporary folder (TMP
// longer than a path may be): line 341, and the removal of the installation goes on, but
// no file in the temporary folder is deleted or scheduled for deletion. A package copy
// has the installed layout and stands in for the installation.
TEST_F(UninstallTest, WithoutTemporaryFolderItsFilesAreLeftAlone) {
    PackageCopy program(L"uninstall-no-temp");
    PackageCopy installation(L"uninstall-no-temp-installation");
    ASSERT_TRUE(installation.Ok());
    ASSERT_TRUE(installation.RemoveFile(kDataFile));  // copied to the documents, not installed
    ASSERT_TRUE(CreateFolderTree(programGroup_));     // its shortcuts are missing, not unreachable
    const wchar_t* const kTempFiles[] = {L"Setup.exe", L"Setup.eif", L"screenshot.bmp",
                                         L"Text - English.csv"};
    for (const wchar_t* name : kTempFiles)
        ASSERT_TRUE(WriteBytes(TempPath(name), "someone else's")) << Narrow(name);

    const std::vector<std::wstring> pendingBefore = PendingRenames();
    // The child inherits the environment as it is at its start.
    wchar_t savedTmp[32767] = {};
    const bool hadTmp = GetEnvironmentVariableW(L"TMP", savedTmp, 32767) != 0;
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", (L"C:\\" + std::wstring(300, L'T')).c_str()));
    Process setup;
    Start(setup, program,
          L"-UninstallFromTemp -InstallFolder=\"" + installation.Folder() + L"\\\"");
    SetEnvironmentVariableW(L"TMP", hadTmp ? savedTmp : nullptr);

    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectLine(setup.Id(), dialog, 341));
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(
        setup.Id(), dialog,
        {lines_[352] + L" " + kVersionedTitle, lines_[321], MessageIcon::Information, {IDOK}}));
    EXPECT_EQ(ExitCode(setup), 341u);
    EXPECT_FALSE(FolderExists(installation.Folder()));
    for (const wchar_t* name : kTempFiles) EXPECT_TRUE(FileExists(TempPath(name))) << Narrow(name);
    EXPECT_EQ(PendingRenames(), pendingBefore) << "a file was scheduled for deletion";
}

// Registry entries that will not go: the uninstall key holds a subkey of someone else's
// (line 350, and the key stays as it is) and a value to remove names no registry root
// (line 351), each under the versioned title. The removal goes on and ends as usual.
TEST_F(UninstallTest, RegistryEntriesThatCannotBeDeletedAreReported) {
    PackageCopy program(L"uninstall-registry");
    PackageCopy installation(L"uninstall-registry-installation");
    ASSERT_TRUE(program.Ok() && installation.Ok());
    ASSERT_TRUE(installation.RemoveFile(kDataFile));  // copied to the documents, not installed
    ASSERT_TRUE(CreateFolderTree(programGroup_));     // its shortcuts are missing, not unreachable
    ASSERT_TRUE(WriteDescription(
        program, WithValue(ExampleDescriptionText(), "Registry values to uninstall",
                           "HKEY_CURRENT_USER\\Software\\Varore's Projects\\Example Viewer "
                           "Language\nHKEY_NOWHERE\\Example Viewer Language")));
    ASSERT_TRUE(
        WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", L"Example Viewer"));
    const std::wstring foreignSubkey = std::wstring(kUninstallKey) + L"\\Someone else's";
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, foreignSubkey, L"Mine", L"keep"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, L"English"));

    Process setup;
    Start(setup, program,
          L"-UninstallFromTemp -InstallFolder=\"" + installation.Folder() + L"\\\"");
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    for (const size_t line : {350, 351}) {
        ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(
            setup.Id(), dialog, {lines_[line], kVersionedTitle, MessageIcon::Exclamation, {IDOK}}));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectMessageBox(
        setup.Id(), dialog,
        {lines_[352] + L" " + kVersionedTitle, lines_[321], MessageIcon::Information, {IDOK}}));
    EXPECT_EQ(ExitCode(setup), 350u);

    std::wstring text;
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", text));
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, foreignSubkey, L"Mine", text));
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, text));
    EXPECT_FALSE(FolderExists(installation.Folder()));
}

// The second phase started by hand without a usable installation folder: an empty one,
// or a drive root, which the command line hands over as "C:". Nothing is removed.
TEST_F(UninstallTest, NoUsableInstallationFolderEndsWithLine343) {
    PackageCopy package(L"uninstall-no-folder");
    const std::wstring sentinel = L"C:\\ExampleViewer.ini";  // an entry's file in the root
    ASSERT_TRUE(WriteBytes(sentinel, "keep"));
    ASSERT_TRUE(
        WriteRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName", L"Example Viewer"));
    for (const wchar_t* folder : {L"", L"C:\\"}) {
        SCOPED_TRACE(Narrow(folder));
        Process setup;
        Start(setup, package,
              L"-UninstallFromTemp -InstallFolder=\"" + std::wstring(folder) + L"\"");
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectLine(setup.Id(), dialog, 343));
        EXPECT_EQ(ExitCode(setup), 343u);
    }
    EXPECT_TRUE(FileExists(sentinel));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(RememberedLanguage().empty());
    DeleteFileW(sentinel.c_str());
}

}  // namespace
}  // namespace e2e
