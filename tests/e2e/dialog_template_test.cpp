// Dialog resource 102 as Setup.exe carries it and as the running dialog places its
// controls, and the other resources of Setup.exe: icon 128, the manifest and the
// version information. (The icon is checked as a resource: under Wine, WM_GETICON and
// WM_QUERYDRAGICON sent from another process answer 0 even when the dialog set it.)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "harness/e2e_test.h"
#include "ui/resource.h"

namespace e2e {
namespace {

class DialogTemplateTest : public SetupTest {};

// Resource bytes of Setup.exe, loaded as data.
std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found) return std::string();
    const HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found))
                : std::string();
}

// An extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items), read
// field by field.
class TemplateReader {
public:
    explicit TemplateReader(const std::string& bytes) : bytes_(bytes) {}
    bool Ok() const { return ok_; }
    uint16_t Word() {
        if (position_ + 2 > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        const uint16_t value =
            static_cast<uint16_t>(static_cast<unsigned char>(bytes_[position_]) |
                                  (static_cast<unsigned char>(bytes_[position_ + 1]) << 8));
        position_ += 2;
        return value;
    }
    uint32_t Dword() {
        const uint32_t low = Word();
        return low | (static_cast<uint32_t>(Word()) << 16);
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    // A string, or "#<ordinal>", or "" for none.
    std::wstring SzOrOrd() {
        const uint16_t first = Word();
        if (first == 0) return L"";
        if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
        std::wstring text(1, static_cast<wchar_t>(first));
        for (uint16_t c = Word(); ok_ && c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    void AlignDword() { position_ = (position_ + 3) & ~static_cast<size_t>(3); }
    void Skip(size_t count) { position_ += count; }

private:
    const std::string& bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};

struct TemplateItem {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t id = 0;
    std::wstring kind;
    std::wstring text;
};

// The controls of the template as the table of the dialog gives them. Class ordinals:
// #128 button, #130 static, #131 list box.
struct ExpectedItem {
    int id;
    const wchar_t* kind;
    uint32_t style;  // every style bit below WS_TABSTOP's word that the control's kind uses
    const wchar_t* text;
    int x, y, w, h;
};
const ExpectedItem kExpectedItems[] = {
    {IDC_INSTALL, L"#128", BS_DEFPUSHBUTTON | WS_DISABLED, L"Install", 101, 65, 221, 14},
    {IDC_APPLICATION_TITLE, L"#130", SS_CENTER | SS_CENTERIMAGE, L"Application title to setup", 6,
     17, 528, 25},
    {IDC_HEADING, L"#130", SS_CENTER,
     L"This setup will install the following application on your computer", 6, 7, 528, 8},
    {IDC_SETUP_GROUP, L"#128", BS_GROUPBOX | BS_CENTER, L"Application Setup", 91, 51, 242, 61},
    {IDC_DESKTOP_ICONS, L"#128", BS_AUTOCHECKBOX, L"Place icons on your computer's desktop", 101,
     85, 221, 10},
    {IDC_START_AFTER_INSTALL, L"#128", BS_AUTOCHECKBOX, L"Start the application after installation",
     101, 96, 221, 10},
    {IDC_PUBLISHER_GROUP, L"#128", BS_GROUPBOX | BS_CENTER, L"Publisher: ...", 91, 116, 242, 38},
    {IDC_WEBSITE, L"#128", BS_DEFPUSHBUTTON, L"Go to the website", 102, 130, 99, 14},
    {IDC_EMAIL, L"#128", BS_DEFPUSHBUTTON, L"E-mail support", 223, 130, 99, 14},
    {IDC_LANGUAGES, L"#131", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, L"", 6, 54, 71, 99},
    {IDC_SCREENSHOT, L"#130", SS_BITMAP, L"", 343, 65, 190, 145},
    {IDC_SYSTEM_GROUP, L"#128", BS_GROUPBOX | BS_CENTER, L"System Information", 6, 159, 328, 76},
    {IDC_PROCESSOR_LABEL, L"#130", SS_RIGHT, L"Processor Type:", 11, 170, 91, 8},
    {IDC_PROCESSOR, L"#130", SS_LEFT, L"Unknown", 105, 170, 217, 8},
    {IDC_OPERATING_SYSTEM_LABEL, L"#130", SS_RIGHT, L"Operating System:", 11, 179, 91, 8},
    {IDC_OPERATING_SYSTEM, L"#130", SS_LEFT, L"Unknown", 105, 179, 217, 8},
    {IDC_SYSTEM_FOLDER_LABEL, L"#130", SS_RIGHT, L"System Folder:", 11, 189, 91, 8},
    {IDC_SYSTEM_FOLDER, L"#130", SS_LEFT, L"Unknown", 105, 189, 217, 8},
    {IDC_INSTALL_FOLDER_LABEL, L"#130", SS_RIGHT, L"Installation Folder:", 11, 199, 91, 8},
    {IDC_INSTALL_FOLDER, L"#130", SS_LEFT, L"Unknown", 105, 199, 217, 8},
    {IDC_CHANGE_FOLDER, L"#128", BS_DEFPUSHBUTTON, L"Change installation folder", 102, 213, 132,
     14},
    {IDC_PROGRESS, PROGRESS_CLASSW, WS_BORDER, L"", 343, 225, 191, 10},
};
// A predefined class may be named or given by its ordinal; this gives the ordinal.
std::wstring KindOrdinal(const std::wstring& kind) {
    if (_wcsicmp(kind.c_str(), L"Button") == 0) return L"#128";
    if (_wcsicmp(kind.c_str(), L"Static") == 0) return L"#130";
    if (_wcsicmp(kind.c_str(), L"ListBox") == 0) return L"#131";
    return kind;
}

// The style bits compared: the kind's own low word, and disabled, scroll bar, border.
constexpr uint32_t kComparedStyleBits = 0xFFFF | WS_DISABLED | WS_VSCROLL | WS_BORDER;

TEST(DialogResourceTest, Dialog102IsLaidOutAsTheTableGivesIt) {
    const std::wstring setup = Join(PackageFolder(), L"Setup.exe");
    const HMODULE module = LoadLibraryExW(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << Narrow(setup);
    const std::string bytes = ResourceBytes(module, MAKEINTRESOURCEW(IDD_SETUP_DIALOG), RT_DIALOG);
    FreeLibrary(module);
    ASSERT_FALSE(bytes.empty());

    TemplateReader reader(bytes);
    ASSERT_EQ(reader.Word(), 1);       // dlgVer
    ASSERT_EQ(reader.Word(), 0xFFFF);  // an extended template
    reader.Dword();                    // help id
    const uint32_t exStyle = reader.Dword();
    const uint32_t style = reader.Dword();
    const uint16_t count = reader.Word();
    const int x = reader.Short(), y = reader.Short(), w = reader.Short(), h = reader.Short();
    EXPECT_EQ(reader.SzOrOrd(), L"");  // no menu
    EXPECT_EQ(reader.SzOrOrd(), L"");  // the dialog class
    EXPECT_EQ(Narrow(reader.SzOrOrd()), "Varore's Setup");
    ASSERT_TRUE(style & DS_SETFONT);
    EXPECT_EQ(reader.Word(), 8);  // points
    reader.Word();                // weight
    reader.Skip(2);               // italic, character set
    EXPECT_EQ(Narrow(reader.SzOrOrd()), "MS Sans Serif");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 541);
    EXPECT_EQ(h, 242);
    const uint32_t dialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    EXPECT_EQ(style & dialogStyle, dialogStyle);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);

    std::vector<TemplateItem> items;
    for (int i = 0; i < count && reader.Ok(); ++i) {
        reader.AlignDword();
        TemplateItem item;
        reader.Dword();  // help id
        item.exStyle = reader.Dword();
        item.style = reader.Dword();
        item.x = reader.Short();
        item.y = reader.Short();
        item.w = reader.Short();
        item.h = reader.Short();
        item.id = reader.Dword();
        item.kind = reader.SzOrOrd();
        item.text = reader.SzOrOrd();
        reader.Skip(reader.Word());  // creation data
        items.push_back(item);
    }
    ASSERT_TRUE(reader.Ok());
    ASSERT_EQ(items.size(), std::size(kExpectedItems));
    for (const ExpectedItem& expected : kExpectedItems) {
        SCOPED_TRACE(expected.id);
        const auto item = std::find_if(items.begin(), items.end(), [&](const TemplateItem& it) {
            return it.id == static_cast<uint32_t>(expected.id);
        });
        ASSERT_NE(item, items.end());
        EXPECT_EQ(_wcsicmp(KindOrdinal(item->kind).c_str(), expected.kind), 0)
            << Narrow(item->kind);
        EXPECT_EQ(item->style & kComparedStyleBits, expected.style) << std::hex << item->style;
        EXPECT_TRUE(item->style & WS_CHILD);
        EXPECT_TRUE(item->style & WS_VISIBLE);
        EXPECT_EQ(Narrow(item->text), Narrow(expected.text));
        EXPECT_EQ(item->x, expected.x);
        EXPECT_EQ(item->y, expected.y);
        EXPECT_EQ(item->w, expected.w);
        EXPECT_EQ(item->h, expected.h);
    }
}

// The running dialog puts every control where the template says, in pixels of the
// dialog's own units (541 x 242 units of client area). The list box keeps its width;
// its height is rounded to whole entries. The picture is moved to centre its bitmap.
TEST_F(DialogTemplateTest, RunningDialogPlacesTheControlsOfTheTemplate) {
    PackageCopy copy(L"template");
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    RECT client = {};
    GetClientRect(dialog, &client);
    const double unitX = client.right / 541.0;
    const double unitY = client.bottom / 242.0;
    ASSERT_GT(unitX, 1.0);
    ASSERT_GT(unitY, 1.0);
    for (const ExpectedItem& expected : kExpectedItems) {
        if (expected.id == IDC_SCREENSHOT) continue;
        SCOPED_TRACE(expected.id);
        const RECT rect = ControlRect(dialog, expected.id);
        EXPECT_LE(std::abs(rect.left - expected.x * unitX), 2.0);
        EXPECT_LE(std::abs(rect.top - expected.y * unitY), 2.0);
        EXPECT_LE(std::abs(rect.right - rect.left - expected.w * unitX), 2.0);
        if (expected.id != IDC_LANGUAGES) {
            EXPECT_LE(std::abs(rect.bottom - rect.top - expected.h * unitY), 2.0);
        }
    }

    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

TEST(SetupResourcesTest, IconManifestAndVersion) {
    const std::wstring setup = Join(PackageFolder(), L"Setup.exe");
    const HMODULE module = LoadLibraryExW(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << Narrow(setup);

    // Icon 128 with 16, 32 and 48 pixel images.
    const std::string group = ResourceBytes(module, MAKEINTRESOURCEW(IDI_SETUP), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    const int count =
        static_cast<unsigned char>(group[4]) | (static_cast<unsigned char>(group[5]) << 8);
    std::vector<int> sizes;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    for (const int size : {16, 32, 48}) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size << " px";
    }

    const std::string manifest = ResourceBytes(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(manifest.find("supportedOS"), std::string::npos);
    // System-DPI aware: the system does not stretch the dialog as a bitmap.
    EXPECT_NE(manifest.find("/SMI/2005/WindowsSettings\">true</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find("/SMI/2016/WindowsSettings\">system</dpiAwareness>"),
              std::string::npos);

    const std::string version = ResourceBytes(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_FALSE(version.empty());
    const auto contains = [&](const std::wstring& text) {
        return version.find(std::string(reinterpret_cast<const char*>(text.c_str()),
                                        text.size() * 2)) != std::string::npos;
    };
    for (const wchar_t* text : {L"CompanyName", L"Varore's Projects", L"ProductName",
                                L"FileDescription", L"FileVersion"}) {
        EXPECT_TRUE(contains(text)) << Narrow(text);
    }
    FreeLibrary(module);
}

}  // namespace
}  // namespace e2e
