// The website, support e-mail and change-folder buttons of the example's dialog, used as
// a person uses them. A small recording program of the test stands in for the browser
// and the mail program (registered for "http" and "mailto" under HKEY_CLASSES_ROOT), so
// the test sees the exact address the shell hands over; the system's folder browser is
// driven through its own controls; an installation afterwards lands in the chosen folder.
#include <algorithm>
#include <utility>

#include "harness/e2e_test.h"
// After <windows.h>, which the harness brings.
#include <commctrl.h>

#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kBrowseTitle[] = L"Please select the folder to install the application in.";
const wchar_t kRecordFile[] = L"recorded_url.txt";
const wchar_t kRecorderProgram[] = L"record_url.exe";
const wchar_t* const kSchemes[] = {L"http", L"mailto"};

std::wstring ReadRecord(const std::wstring& path) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return L"";
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

// The default value of a key, to be put back as it was.
struct SavedDefault {
    std::wstring key;
    bool present = false;
    std::wstring value;
};

struct ChildSearch {
    std::wstring className;
    std::wstring text;  // empty: any
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    if (ClassOf(window) == search->className &&
        (search->text.empty() || WindowText(window) == search->text)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A descendant window of this class (and text, when given).
HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text = L"") {
    ChildSearch search{className, text, nullptr};
    EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK DescribeChild(HWND window, LPARAM lParam) {
    auto* text = reinterpret_cast<std::string*>(lParam);
    *text += "  " + Narrow(ClassOf(window)) + " id " + std::to_string(GetDlgCtrlID(window)) +
             " \"" + Narrow(WindowText(window)) + "\"\n";
    return TRUE;
}

// The browser's controls, for failure messages.
std::string Describe(HWND window) {
    std::string text = "window \"" + Narrow(WindowText(window)) + "\":\n";
    EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Folders removed when made and again when done, whatever the test's outcome.
class FolderCleanup {
public:
    explicit FolderCleanup(std::vector<std::wstring> folders) : folders_(std::move(folders)) {
        for (const std::wstring& folder : folders_) ok_ = RemoveFolderTree(folder) && ok_;
    }
    ~FolderCleanup() {
        for (const std::wstring& folder : folders_)
            EXPECT_TRUE(RemoveFolderTree(folder)) << Narrow(folder);
    }
    FolderCleanup(const FolderCleanup&) = delete;
    FolderCleanup& operator=(const FolderCleanup&) = delete;
    bool Ok() const { return ok_; }

private:
    std::vector<std::wstring> folders_;
    bool ok_ = true;
};

class SupportLinksTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        recorderFolder_ = Join(TempFolder(), L"links-recorder");
        recorder_ = Join(recorderFolder_, kRecorderProgram);
        record_ = Join(recorderFolder_, kRecordFile);
        ASSERT_TRUE(RemoveFolderTree(recorderFolder_) && CreateFolderTree(recorderFolder_));
        ASSERT_TRUE(CopyFileW(Join(TestProgramFolder(), kRecorderProgram).c_str(),
                              recorder_.c_str(), FALSE))
            << "no recorder next to the test: "
            << Narrow(Join(TestProgramFolder(), kRecorderProgram));
        // The shell looks a scheme's program up in <scheme>\shell\open\command.
        for (const wchar_t* scheme : kSchemes) {
            SavedDefault saved;
            saved.key = std::wstring(scheme) + L"\\shell\\open\\command";
            saved.present = ReadRegistryString(HKEY_CLASSES_ROOT, saved.key, L"", saved.value);
            saved_.push_back(saved);
            ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, saved.key, L"",
                                            L"\"" + recorder_ + L"\" \"%1\""));
        }
    }

    void TearDown() override {
        for (const SavedDefault& saved : saved_) {
            if (saved.present) {
                EXPECT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, saved.key, L"", saved.value));
            } else {
                EXPECT_TRUE(DeleteRegistryTree(HKEY_CLASSES_ROOT, saved.key));
            }
        }
        EXPECT_TRUE(RemoveFolderTree(recorderFolder_));
        SetupTest::TearDown();
    }

    // Clicks the link button and returns the command line the recorder was started with.
    std::wstring ClickAndRecord(HWND dialog, int button) {
        DeleteFileW(record_.c_str());
        EXPECT_TRUE(Click(dialog, button));
        EXPECT_TRUE(WaitUntil([&] { return FileExists(record_); }))
            << "the shell started no program for " << button;
        return ReadRecord(record_);
    }

    // What the recorder sees when the shell hands it `address`.
    std::wstring Expected(const std::wstring& address) const {
        return L"\"" + recorder_ + L"\" \"" + address + L"\"";
    }

    // Clicks the change-folder button and returns the folder browser it opens.
    HWND OpenBrowser(const Process& setup, HWND dialog) {
        EXPECT_TRUE(Click(dialog, IDC_CHANGE_FOLDER));
        const HWND browser = WaitForMessageBox(setup.Id(), dialog);
        EXPECT_NE(browser, nullptr) << "no folder browser";
        if (!browser) return nullptr;
        EXPECT_NE(FindDescendant(browser, L"Static", kBrowseTitle), nullptr) << Describe(browser);
        return browser;
    }

    // The name the browser shows for its selected item (its edit box follows the tree).
    static std::wstring SelectedName(HWND browser) {
        return WindowText(FindDescendant(browser, L"Edit"));
    }

    // Opens the tree item and selects, one after the other, its children until the one
    // named `name` is selected, as a person goes down the list; null when none is.
    static HTREEITEM SelectChild(HWND browser, HTREEITEM parent, const std::wstring& name,
                                 std::string* seen) {
        const HWND tree = FindDescendant(browser, L"SysTreeView32");
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
        for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(
                         tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            const std::wstring shown = SelectedName(browser);
            *seen += " \"" + Narrow(shown) + "\"";
            // Drives show as "<label> (C:)".
            if (shown == name || (shown.size() > name.size() + 2 && shown.back() == L')' &&
                                  shown.compare(shown.size() - name.size() - 2, name.size() + 2,
                                                L"(" + name + L")") == 0)) {
                return item;
            }
        }
        return nullptr;
    }

    // Goes down the browser's tree from its root (My Computer) through the named items
    // and presses OK; with no names, OK takes the root itself.
    void Choose(HWND browser, const std::vector<std::wstring>& names) {
        ASSERT_NE(browser, nullptr);
        const HWND tree = FindDescendant(browser, L"SysTreeView32");
        ASSERT_NE(tree, nullptr) << Describe(browser);
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        for (const std::wstring& name : names) {
            std::string seen;
            item = SelectChild(browser, item, name, &seen);
            ASSERT_NE(item, nullptr) << "no \"" << Narrow(name) << "\" in the tree; seen:" << seen;
        }
        ASSERT_TRUE(Click(browser, IDOK)) << Describe(browser);
        ASSERT_TRUE(WaitForWindowGone(browser)) << Describe(browser);
    }

    void ExpectFolderFields(HWND dialog, const std::wstring& label, const std::wstring& folder) {
        EXPECT_TRUE(
            WaitUntil([&] { return ControlText(dialog, IDC_INSTALL_FOLDER) == folder; }, 5000))
            << "shown: " << Narrow(ControlText(dialog, IDC_INSTALL_FOLDER)) << ", expected "
            << Narrow(folder);
        EXPECT_EQ(Narrow(ControlText(dialog, IDC_INSTALL_FOLDER_LABEL)), Narrow(label));
    }

    std::vector<std::wstring> Lines(const PackageCopy& copy) {
        std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
        lines.resize(std::max<size_t>(lines.size(), 371));
        return lines;
    }

    std::wstring recorderFolder_;
    std::wstring recorder_;
    std::wstring record_;
    std::vector<SavedDefault> saved_;
};

TEST_F(SupportLinksTest, WebsiteAndEmailButtonsHandTheirAddressesToTheShellUnchanged) {
    PackageCopy copy(L"links-addresses");
    const std::vector<std::wstring> lines = Lines(copy);
    ASSERT_FALSE(lines[353].empty());
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(Narrow(ClickAndRecord(dialog, IDC_WEBSITE)),
              Narrow(Expected(L"http://www.example.com")));
    // Blanks and all: nothing in the subject is encoded.
    EXPECT_EQ(Narrow(ClickAndRecord(dialog, IDC_EMAIL)),
              Narrow(Expected(L"mailto:support@example.com?subject=" + lines[353] + L" " +
                              kVersionedTitle)));
    // The dialog carries on as before, without a message.
    EXPECT_TRUE(NoMessageBoxWithin(setup.Id(), dialog, 500));
    EXPECT_TRUE(setup.Running());
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_INSTALL_FOLDER)), Narrow(ProgramFilesFolder()));
}

TEST_F(SupportLinksTest,
       FolderBrowserCancelAndAFolderWithoutPathChangeNothingADriveRootIsShownAsIs) {
    PackageCopy copy(L"links-browser");
    const std::vector<std::wstring> lines = Lines(copy);
    ASSERT_FALSE(lines[354].empty());
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    const std::wstring initialLabel = ControlText(dialog, IDC_INSTALL_FOLDER_LABEL);

    const HWND browser = OpenBrowser(setup, dialog);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(Narrow(SelectedName(browser)), "My Computer");
    ASSERT_TRUE(Click(browser, IDCANCEL));
    ASSERT_TRUE(WaitForWindowGone(browser));
    EXPECT_TRUE(NoMessageBoxWithin(setup.Id(), dialog, 300));
    ExpectFolderFields(dialog, initialLabel, ProgramFilesFolder());

    // My Computer itself has no file-system path.
    Choose(OpenBrowser(setup, dialog), {});
    EXPECT_TRUE(NoMessageBoxWithin(setup.Id(), dialog, 300));
    ExpectFolderFields(dialog, initialLabel, ProgramFilesFolder());

    // A drive root keeps its backslash: the install record lets the uninstall remove
    // exactly what went there.
    Choose(OpenBrowser(setup, dialog), {L"C:"});
    ExpectFolderFields(dialog, lines[354] + L": ", L"C:\\");
    EXPECT_TRUE(setup.Running());
}

// The last choice counts, a cancel afterwards keeps it, and the installation then puts the
// application, its uninstall command, its registry settings and its shortcuts into that
// folder as it stands.
TEST_F(SupportLinksTest, InstallationGoesIntoTheLastChosenFolder) {
    const std::wstring chosenParent = L"C:\\links chosen";
    const std::wstring chosen = Join(chosenParent, L"Viewer");
    const std::wstring& programGroup = programGroup_;
    const std::wstring& configured = installFolder_;
    // The chosen folder, removed before and after; the sandbox takes care of the rest.
    const FolderCleanup cleanup({chosenParent});
    ASSERT_TRUE(cleanup.Ok());
    ASSERT_TRUE(CreateFolderTree(chosen));
    {
        PackageCopy copy(L"links-install-package");
        const std::vector<std::wstring> lines = Lines(copy);
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(dialog, IDC_INSTALL); }));

        Choose(OpenBrowser(setup, dialog), {L"C:"});
        ExpectFolderFields(dialog, lines[354] + L": ", L"C:\\");
        Choose(OpenBrowser(setup, dialog), {L"C:", L"links chosen", L"Viewer"});
        ExpectFolderFields(dialog, lines[354] + L": ", chosen);
        const HWND browser = OpenBrowser(setup, dialog);
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(Click(browser, IDCANCEL) && WaitForWindowGone(browser));
        ExpectFolderFields(dialog, lines[354] + L": ", chosen);

        // Install without starting the application; answer the messages as a user does.
        const InstallBoxes noStart{true, false};
        ASSERT_NO_FATAL_FAILURE(PressInstall(dialog, &noStart));
        ASSERT_NE(ExpectMessageBox(setup.Id(), dialog, {lines[333]}, IDNO),
                  nullptr);                                                      // reader offer
        ASSERT_NE(ExpectMessageBox(setup.Id(), dialog, {lines[338]}), nullptr);  // done
        EXPECT_EQ(ExitCode(setup), 0u);

        // The chosen folder is the installation folder itself; the configured one stays unused.
        for (const wchar_t* name :
             {L"Setup.exe", L"Setup.eif", L"ExampleViewer.exe", L"Samples\\Sample 1.txt"}) {
            EXPECT_TRUE(FileExists(Join(chosen, name))) << Narrow(name);
        }
        EXPECT_FALSE(FolderExists(configured));
        std::wstring value;
        EXPECT_TRUE(
            ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString", value));
        EXPECT_EQ(Narrow(value), Narrow(L"\"" + Join(chosen, L"Setup.exe") + L"\" -uninstall"));
        // The registry settings that name "$Install Folder$" follow the choice too.
        EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayIcon", value));
        EXPECT_EQ(Narrow(value), Narrow(Join(chosen, L"ExampleViewer.exe")));

        const struct {
            std::wstring shortcut;
            std::wstring target;
            const wchar_t* arguments;
        } shortcuts[] = {
            {Join(desktop_, kDesktopShortcut), Join(chosen, L"ExampleViewer.exe"), L""},
            {Join(programGroup, L"Example Viewer.lnk"), Join(chosen, L"ExampleViewer.exe"), L""},
            {Join(programGroup, L"Uninstall Example Viewer.lnk"), Join(chosen, L"Setup.exe"),
             L"-uninstall"},
        };
        for (const auto& item : shortcuts) {
            const Shortcut shortcut = ReadShortcut(item.shortcut);
            EXPECT_TRUE(shortcut.read) << Narrow(item.shortcut);
            EXPECT_EQ(Narrow(Upper(shortcut.target)), Narrow(Upper(item.target)))
                << Narrow(item.shortcut);
            EXPECT_EQ(Narrow(shortcut.arguments), Narrow(item.arguments)) << Narrow(item.shortcut);
        }
    }
}

}  // namespace
}  // namespace e2e
