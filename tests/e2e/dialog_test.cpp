// The setup dialog of the example package, started as a user would start it, and the
// start-up around it: language choice and its failures, a missing or damaged
// description, a second copy, and the ways to close the dialog.
#include <algorithm>
#include <cstdlib>

#include "harness/e2e_test.h"
#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kDescriptionFailure[] = L"Error opening the setup ini file.\nTerminating the setup.";
const wchar_t kLanguageFailure[] = L"Error: Failed to load the language file.";

class DialogTest : public SetupTest {};

// The language lines of a package copy, as the file holds them.
std::vector<std::wstring> Lines(const PackageCopy& copy, const std::wstring& language) {
    std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - " + language + L".csv"));
    lines.resize(std::max<size_t>(lines.size(), 371));
    return lines;
}

// Every control text that comes from a language line, as the dialog must show it.
void ExpectLanguageTexts(HWND dialog, const std::vector<std::wstring>& lines) {
    struct Expected {
        int control;
        size_t line;
        const wchar_t* suffix;
    };
    const Expected expected[] = {
        {IDC_HEADING, 360, L""},
        {IDC_SETUP_GROUP, 363, L""},
        {IDC_SYSTEM_GROUP, 364, L""},
        {IDC_PROCESSOR_LABEL, 359, L":"},
        {IDC_OPERATING_SYSTEM_LABEL, 357, L":"},
        {IDC_SYSTEM_FOLDER_LABEL, 358, L":"},
        {IDC_INSTALL_FOLDER_LABEL, 361, L":"},
        {IDC_DESKTOP_ICONS, 368, L""},
        {IDC_START_AFTER_INSTALL, 369, L""},
        {IDC_INSTALL, 356, L" ..."},
        {IDC_WEBSITE, 366, L" ..."},
        {IDC_EMAIL, 249, L" ..."},
        {IDC_CHANGE_FOLDER, 370, L" ..."},
    };
    for (const Expected& item : expected) {
        ASSERT_FALSE(lines[item.line].empty())
            << "language line " << item.line << " is empty in the package";
        EXPECT_EQ(Narrow(ControlText(dialog, item.control)), Narrow(lines[item.line] + item.suffix))
            << "control " << item.control << ", line " << item.line;
    }
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_PUBLISHER_GROUP)),
              Narrow(lines[318] + L": " + kPublisher));
}

std::wstring ProcessorIdentifier() {
    std::wstring name;
    ReadRegistryString(HKEY_LOCAL_MACHINE,
                       L"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
                       L"PROCESSOR_IDENTIFIER", name);
    return name;
}

// A 24-bit BMP file of one colour.
std::string BitmapFile(int width, int height) {
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(imageSize, '\x60');
    return bytes;
}

// The picture's centre against the centre of the template's picture area (dialog
// units 343, 65, 190 x 145), which is measured with the progress bar (same x, 191 units
// wide) and the publisher (y 116) and system information (y 159) group boxes.
void ExpectCentredOnPictureArea(HWND dialog) {
    const RECT picture = ControlRect(dialog, IDC_SCREENSHOT);
    const RECT bar = ControlRect(dialog, IDC_PROGRESS);
    const RECT publisher = ControlRect(dialog, IDC_PUBLISHER_GROUP);
    const double unitX = (bar.right - bar.left) / 191.0;
    const double unitY = (ControlRect(dialog, IDC_SYSTEM_GROUP).top - publisher.top) / 43.0;
    const double areaCentreX = bar.left + 95 * unitX;
    const double areaCentreY = publisher.top + (65 + 72.5 - 116) * unitY;
    EXPECT_LE(std::abs((picture.left + picture.right) / 2.0 - areaCentreX), 2.0);
    EXPECT_LE(std::abs((picture.top + picture.bottom) / 2.0 - areaCentreY), 2.0);
}

TEST_F(DialogTest, NormalStartShowsTheApplicationTheComputerAndTheLanguages) {
    PackageCopy copy(L"normal");
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);

    ExpectLanguageTexts(dialog, Lines(copy, L"English"));
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_APPLICATION_TITLE)), Narrow(kVersionedTitle));

    // The computer, as this (equally 32-bit) program learns it from the platform.
    wchar_t systemFolder[MAX_PATH + 1] = {};
    GetSystemDirectoryW(systemFolder, MAX_PATH + 1);
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_SYSTEM_FOLDER)), Narrow(systemFolder));
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_INSTALL_FOLDER)), Narrow(ProgramFilesFolder()));
    // Wine 8 reports Windows 7 (6.1, workstation) and its service pack text.
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)));
    const std::wstring servicePack = version.szCSDVersion;
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_OPERATING_SYSTEM)),
              Narrow(servicePack.empty() ? L"Windows 7" : L"Windows 7 " + servicePack));
    ASSERT_FALSE(ProcessorIdentifier().empty());
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_PROCESSOR)), Narrow(ProcessorIdentifier()));

    // The languages next to the program, sorted; the remembered one (written now) selected.
    EXPECT_EQ(ListEntries(dialog, IDC_LANGUAGES),
              (std::vector<std::wstring>{L"English", L"German"}));
    EXPECT_EQ(ListSelection(dialog, IDC_LANGUAGES), 0);
    EXPECT_EQ(Narrow(RememberedLanguage()), "English");

    // An installer: Install and both boxes enabled, both ticked, progress empty.
    for (const int id : {IDC_INSTALL, IDC_DESKTOP_ICONS, IDC_START_AFTER_INSTALL, IDC_WEBSITE,
                         IDC_EMAIL, IDC_CHANGE_FOLDER, IDC_LANGUAGES}) {
        EXPECT_TRUE(ControlEnabled(dialog, id)) << "control " << id;
    }
    EXPECT_EQ(CheckState(dialog, IDC_DESKTOP_ICONS), BST_CHECKED);
    EXPECT_EQ(CheckState(dialog, IDC_START_AFTER_INSTALL), BST_CHECKED);
    EXPECT_EQ(ProgressPosition(dialog, IDC_PROGRESS), 0);

    // The screenshot at its own size, centred on the template's picture area.
    const RECT picture = ControlRect(dialog, IDC_SCREENSHOT);
    EXPECT_EQ(picture.right - picture.left, kScreenshotWidth);
    EXPECT_EQ(picture.bottom - picture.top, kScreenshotHeight);
    ExpectCentredOnPictureArea(dialog);
    EXPECT_NE(SendMessageW(Control(dialog, IDC_SCREENSHOT), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);

    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

// Larger than its area, the screenshot is centred all the same; a missing or unreadable
// one leaves the picture empty and the dialog as usual.
TEST_F(DialogTest, ScreenshotLargerThanItsAreaOrUnreadable) {
    struct Case {
        const char* name;
        bool remove;
        std::string content;
        int width;  // 0: no picture expected
        int height;
    };
    const Case cases[] = {
        {"larger", false, BitmapFile(420, 330), 420, 330},
        {"missing", true, "", 0, 0},
        {"not a picture", false, "this is no picture", 0, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        PackageCopy copy(L"screenshot");
        ASSERT_TRUE(item.remove ? copy.RemoveFile(kScreenshotFile)
                                : copy.WriteFile(kScreenshotFile, item.content));
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        const HWND picture = Control(dialog, IDC_SCREENSHOT);
        if (item.width > 0) {
            const RECT rect = ControlRect(dialog, IDC_SCREENSHOT);
            EXPECT_EQ(rect.right - rect.left, item.width);
            EXPECT_EQ(rect.bottom - rect.top, item.height);
            ExpectCentredOnPictureArea(dialog);
            EXPECT_NE(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        } else {
            EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        }
        EXPECT_EQ(Narrow(ControlText(dialog, IDC_APPLICATION_TITLE)), Narrow(kVersionedTitle));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_INSTALL));
        ASSERT_TRUE(PressEscape(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
    }
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancelWithEndCode2) {
    PackageCopy copy(L"cancel");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Escape");
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(closeBox ? PressCloseBox(dialog) : PressEscape(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
    }
}

TEST_F(DialogTest, StartedFromTheInstallationFolderItCannotInstallAgain) {
    const std::wstring programFiles = ProgramFilesFolder();
    ASSERT_FALSE(programFiles.empty());
    PackageCopy copy(L"installed", Join(programFiles, kInstallFolderName));
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);

    for (const int id : {IDC_INSTALL, IDC_DESKTOP_ICONS, IDC_START_AFTER_INSTALL}) {
        EXPECT_FALSE(ControlEnabled(dialog, id)) << "control " << id;
    }
    for (const int id : {IDC_WEBSITE, IDC_EMAIL, IDC_CHANGE_FOLDER, IDC_LANGUAGES}) {
        EXPECT_TRUE(ControlEnabled(dialog, id)) << "control " << id;
    }
    EXPECT_EQ(CheckState(dialog, IDC_DESKTOP_ICONS), BST_UNCHECKED);
    EXPECT_EQ(CheckState(dialog, IDC_START_AFTER_INSTALL), BST_UNCHECKED);

    ASSERT_TRUE(PressCloseBox(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

// The second uninstall phase. Its uninstall request is posted at the start; the
// installation folder handed over is an empty test folder, so the procedure finds
// nothing of an installation to remove. The enabled states are fixed once during the
// initialisation, so they are read while the procedure may already run.
TEST_F(DialogTest, SecondUninstallPhaseOnlyAcceptsTheLanguageList) {
    PackageCopy copy(L"from-temp");
    const std::wstring emptyFolder = TempFolder() + L"setup-e2e\\empty-install-folder";
    RemoveFolderTree(emptyFolder);
    ASSERT_TRUE(CreateFolderTree(emptyFolder));
    Process setup;
    Start(setup, copy, L"-UninstallFromTemp -InstallFolder=\"" + emptyFolder + L"\\\"");
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);

    for (const int id : {IDC_INSTALL, IDC_WEBSITE, IDC_EMAIL, IDC_DESKTOP_ICONS,
                         IDC_START_AFTER_INSTALL, IDC_CHANGE_FOLDER}) {
        EXPECT_FALSE(ControlEnabled(dialog, id)) << "control " << id;
    }
    EXPECT_TRUE(ControlEnabled(dialog, IDC_LANGUAGES));
    EXPECT_EQ(CheckState(dialog, IDC_DESKTOP_ICONS), BST_UNCHECKED);
    EXPECT_EQ(CheckState(dialog, IDC_START_AFTER_INSTALL), BST_UNCHECKED);
    int low = -1;
    int high = -1;
    ProgressRange(dialog, IDC_PROGRESS, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);

    // Escape and the close box never cancel this phase: either the dialog is still
    // there, or the uninstall procedure ended it with an end code of its own.
    PressEscape(dialog);
    PressCloseBox(dialog);
    DWORD code = 0;
    if (setup.WaitForExit(code, 1500)) {
        EXPECT_NE(code, 2u) << "the second uninstall phase was cancelled";
    } else {
        EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog));
    }
    setup.Terminate();
    RemoveFolderTree(emptyFolder);
}

TEST_F(DialogTest, ChoosingALanguageReopensTheDialogInIt) {
    PackageCopy copy(L"language-change");
    Process setup;
    Start(setup, copy);
    const HWND first = Dialog(setup);
    ASSERT_NE(first, nullptr);
    // A choice that the new dialog must not keep.
    ASSERT_TRUE(Click(first, IDC_DESKTOP_ICONS));
    ASSERT_TRUE(WaitUntil([&] { return CheckState(first, IDC_DESKTOP_ICONS) == BST_UNCHECKED; }));

    const std::vector<std::wstring> entries = ListEntries(first, IDC_LANGUAGES);
    const auto german = std::find(entries.begin(), entries.end(), L"German");
    ASSERT_NE(german, entries.end());
    ASSERT_TRUE(SelectListEntry(first, IDC_LANGUAGES, static_cast<int>(german - entries.begin())));
    ASSERT_TRUE(WaitForWindowGone(first)) << "the dialog did not close after the language choice";

    const HWND second = Dialog(setup);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(setup.Running());
    EXPECT_EQ(Narrow(RememberedLanguage()), "German");
    ExpectLanguageTexts(second, Lines(copy, L"German"));
    EXPECT_EQ(ListSelection(second, IDC_LANGUAGES), static_cast<int>(german - entries.begin()));
    EXPECT_EQ(CheckState(second, IDC_DESKTOP_ICONS), BST_CHECKED);

    // The arrow keys move the selection, and the first key press restarts the dialog:
    // back to English, the entry above German.
    ASSERT_EQ(ListEntries(second, IDC_LANGUAGES),
              (std::vector<std::wstring>{L"English", L"German"}));
    const HWND list = Control(second, IDC_LANGUAGES);
    ASSERT_TRUE(PostMessageW(list, WM_KEYDOWN, VK_UP, 1) &&
                PostMessageW(list, WM_KEYUP, VK_UP, 0xC0000001));
    ASSERT_TRUE(WaitForWindowGone(second)) << "the arrow key did not restart the dialog";
    const HWND third = Dialog(setup);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Narrow(RememberedLanguage()), "English");
    ExpectLanguageTexts(third, Lines(copy, L"English"));

    ASSERT_TRUE(PressEscape(third));
    EXPECT_EQ(ExitCode(setup), 2u);
}

// A description that cannot be read: the fixed message, nothing written, the end.
TEST_F(DialogTest, MissingOrDamagedDescriptionEndsWithItsMessage) {
    struct Case {
        const char* name;
        bool remove;
        std::string content;
    };
    std::string original;
    ASSERT_TRUE(ReadBytes(Join(PackageFolder(), L"Setup.eif"), original));
    ASSERT_GT(original.size(), 64u);
    std::string flipped = original;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    const Case cases[] = {
        {"missing", true, ""},
        {"empty", false, ""},
        {"truncated", false, original.substr(0, original.size() / 2)},
        {"one byte changed", false, flipped},
        {"plain text", false, "[Application title]\r\nExample\r\n[End]\r\nEnd\r\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        PackageCopy copy(L"description");
        ASSERT_TRUE(item.remove ? copy.RemoveFile(L"Setup.eif")
                                : copy.WriteFile(L"Setup.eif", item.content));
        Process setup;
        Start(setup, copy);
        ASSERT_NE(
            ExpectMessageBox(setup.Id(), nullptr,
                             {kDescriptionFailure, kAppCaption, MessageIcon::Exclamation, {IDOK}}),
            nullptr);
        EXPECT_EQ(ExitCode(setup), 10u);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey))
            << "start-up wrote to the registry";
    }
}

// The remembered language cannot be loaded: its message, then the dialog in English,
// which is now remembered.
TEST_F(DialogTest, RememberedLanguageThatFailsFallsBackToEnglish) {
    struct Case {
        const char* name;
        std::string germanFile;  // empty: the file is removed
        std::wstring message;
    };
    const Case cases[] = {
        {"file gone", "", kLanguageFailure},
        {"line numbers jump by more than 100", "0;Null\r\n1;Eins\r\n150;Zu weit\r\n",
         L"Error: More than 100 text lines missing in language file, starting at line 2."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        PackageCopy copy(L"language-fails");
        ASSERT_TRUE(item.germanFile.empty()
                        ? copy.RemoveFile(L"Text - German.csv")
                        : copy.WriteFile(L"Text - German.csv", item.germanFile));
        ASSERT_TRUE(
            WriteRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, L"German"));
        Process setup;
        Start(setup, copy);

        ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr,
                                   {item.message, kAppCaption, MessageIcon::Exclamation, {IDOK}}),
                  nullptr);

        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Narrow(RememberedLanguage()), "English");
        ExpectLanguageTexts(dialog, Lines(copy, L"English"));
        const std::vector<std::wstring> entries = ListEntries(dialog, IDC_LANGUAGES);
        const auto english = std::find(entries.begin(), entries.end(), L"English");
        ASSERT_NE(english, entries.end());
        EXPECT_EQ(ListSelection(dialog, IDC_LANGUAGES),
                  static_cast<int>(english - entries.begin()));
        ASSERT_TRUE(PressEscape(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
        ResetState();
    }
}

// The description's message names the program in start-up, where the framework's
// application name (the file name without extension) is its caption. Setup.eif is read
// and decrypted once, at start-up: a language change reopens the dialog from the
// description already loaded, even with Setup.eif gone meanwhile.
TEST_F(DialogTest, DescriptionIsReadOnceAtStartUpAndItsMessageNamesTheProgram) {
    PackageCopy copy(L"renamed");
    const std::wstring program = copy.Path(L"Installer.exe");
    ASSERT_TRUE(MoveFileW(copy.SetupPath().c_str(), program.c_str()));

    ASSERT_TRUE(copy.RemoveFile(L"Setup.eif") || !FileExists(copy.Path(L"Setup.eif")));
    {
        Process setup;
        ASSERT_TRUE(setup.Start(program));
        ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr, {kDescriptionFailure, L"Installer"}),
                  nullptr);
        EXPECT_EQ(ExitCode(setup), 10u);
    }

    ASSERT_TRUE(CopyFileW(Join(PackageFolder(), L"Setup.eif").c_str(),
                          copy.Path(L"Setup.eif").c_str(), FALSE));
    Process setup;
    ASSERT_TRUE(setup.Start(program));
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(copy.RemoveFile(L"Setup.eif"));
    const std::vector<std::wstring> entries = ListEntries(dialog, IDC_LANGUAGES);
    const auto german = std::find(entries.begin(), entries.end(), L"German");
    ASSERT_NE(german, entries.end());
    ASSERT_TRUE(SelectListEntry(dialog, IDC_LANGUAGES, static_cast<int>(german - entries.begin())));
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "the dialog did not close after the language choice";

    const HWND second = Dialog(setup);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Narrow(RememberedLanguage()), "German");
    ExpectLanguageTexts(second, Lines(copy, L"German"));
    ASSERT_TRUE(PressEscape(second));
    EXPECT_EQ(ExitCode(setup), 2u);
}

TEST_F(DialogTest, NeitherLanguageLoadsTwoMessagesAndNoDialog) {
    PackageCopy copy(L"no-language");
    ASSERT_TRUE(copy.RemoveFile(L"Text - German.csv"));
    ASSERT_TRUE(copy.RemoveFile(L"Text - English.csv"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, L"German"));
    Process setup;
    Start(setup, copy);
    for (int count = 1; count <= 2; ++count) {
        SCOPED_TRACE(count);
        ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr,
                                   {kLanguageFailure, std::nullopt, MessageIcon::Exclamation}),
                  nullptr);
    }
    EXPECT_EQ(ExitCode(setup), 11u);
    EXPECT_EQ(Narrow(RememberedLanguage()), "English");
    EXPECT_TRUE(DialogWindows(setup.Id()).empty());
}

// A test window that takes the foreground from the setup dialog.
HWND PutWindowInFront(bool visible) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 200,
                        100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) return nullptr;
    SetForegroundWindow(window);
    WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
    // The display's focus events arrive later; let them settle first.
    WaitUntil([] { return false; }, 1000);
    return window;
}

// A second copy of the same setup ends at once, and the first one comes to the front.
//
// Under Wine the second copy's dialog, ended during its initialisation, is still shown
// for a moment, and its end activates the next visible window. So the answer of the
// running dialog is checked twice: once by sending it the instance message from here
// while a visible window of this test is in front (the answer must deny and take the
// foreground), and once through a real second copy, with a hidden window of this test
// holding the foreground.
TEST_F(DialogTest, SecondCopyEndsAndTheFirstComesToTheFront) {
    PackageCopy copy(L"two-copies");
    Process first;
    Start(first, copy);
    const HWND dialog = Dialog(first);
    ASSERT_NE(dialog, nullptr);
    WaitUntil([] { return false; }, 1500);  // the front timer (1 s) has fired

    const HWND visible = PutWindowInFront(true);
    ASSERT_NE(visible, nullptr);
    ASSERT_EQ(GetForegroundWindow(), visible);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(dialog, RegisterWindowMessageW(kDialogCaption), 0, 0,
                                    SMTO_ABORTIFHUNG, kWaitMs, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(BROADCAST_QUERY_DENY));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000))
        << "the answer did not bring the dialog to the front";
    DestroyWindow(visible);

    const HWND hidden = PutWindowInFront(false);
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(GetForegroundWindow(), hidden);
    Process second;
    Start(second, copy);
    EXPECT_EQ(ExitCode(second), 15u);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000))
        << "the first copy's dialog did not come to the front";
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindowVisible(dialog));
    DestroyWindow(hidden);

    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(first), 2u);
}

}  // namespace
}  // namespace e2e
