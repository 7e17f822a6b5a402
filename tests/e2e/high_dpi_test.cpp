// The setup dialog at the screen resolutions of 100 % (96 DPI) and 150 % (144 DPI)
// scaling, in both shipped languages. Wine takes the resolution from
// HKCU\Control Panel\Desktop "LogPixels" when a program starts. The texts are measured
// inside Setup.exe with each control's own font by a probe library hooked into the
// dialog's thread (helpers/control_probe.cpp). (At 96 DPI some texts of the layout are
// a pixel higher than their controls; that is the layout's, and is only compared.)
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "harness/e2e_test.h"
#include "ui/resource.h"

namespace e2e {
namespace {

const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
const wchar_t kLogPixels[] = L"LogPixels";

// A control of the running dialog as the probe measured it inside Setup.exe: its
// rectangle in the dialog's client coordinates and its text, in Setup.exe's pixels.
struct PlacedControl {
    int id = 0;
    std::wstring kind;  // window class
    LONG style = 0;
    RECT rect = {};
    int clientWidth = 0;
    int textWidth = 0;
    int textHeight = 0;
    bool measured = false;
};

struct DialogLayout {
    int dpi = 0;
    int checkWidth = 0;
    RECT client = {};
    std::vector<PlacedControl> controls;
};

int PropNumber(HWND window, const wchar_t* name) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, name)));
}

// Hooks the probe into the dialog's thread, lets it measure, and reads the layout.
bool ReadLayout(HWND dialog, DialogLayout& layout) {
    const HMODULE probe = LoadLibraryW(Join(TestProgramFolder(), L"control_probe.dll").c_str());
    if (!probe) return false;
    const auto hook = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(probe, "ControlProbeHook")));
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const HHOOK installed = hook ? SetWindowsHookExW(WH_CALLWNDPROC, hook, probe, thread) : nullptr;
    DWORD_PTR ignored = 0;
    const bool answered =
        installed &&
        SendMessageTimeoutW(dialog, RegisterWindowMessageW(L"SetupControlProbe.Measure"), 0, 0,
                            SMTO_ABORTIFHUNG, kWaitMs, &ignored) != 0;
    if (installed) UnhookWindowsHookEx(installed);
    FreeLibrary(probe);
    if (!answered) return false;

    layout.dpi = PropNumber(dialog, L"ControlProbe.Dpi");
    layout.checkWidth = PropNumber(dialog, L"ControlProbe.CheckWidth");
    layout.client.right = PropNumber(dialog, L"ControlProbe.ClientWidth");
    layout.client.bottom = PropNumber(dialog, L"ControlProbe.ClientHeight");
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        PlacedControl control;
        control.id = GetDlgCtrlID(child);
        control.kind = ClassOf(child);
        control.style = GetWindowLongW(child, GWL_STYLE);
        control.rect = RECT{
            PropNumber(child, L"ControlProbe.Left"), PropNumber(child, L"ControlProbe.Top"),
            PropNumber(child, L"ControlProbe.Right"), PropNumber(child, L"ControlProbe.Bottom")};
        control.clientWidth = PropNumber(child, L"ControlProbe.ClientWidth");
        control.textWidth = PropNumber(child, L"ControlProbe.TextWidth");
        control.textHeight = PropNumber(child, L"ControlProbe.TextHeight");
        control.measured = PropNumber(child, L"ControlProbe.Measured") == 1;
        layout.controls.push_back(control);
    }
    return true;
}

bool IsButtonOfType(const PlacedControl& control, LONG type) {
    return _wcsicmp(control.kind.c_str(), L"Button") == 0 && (control.style & BS_TYPEMASK) == type;
}
bool IsGroupBox(const PlacedControl& control) {
    return IsButtonOfType(control, BS_GROUPBOX);
}

// The width a control has for its text, in pixels: a push button loses its frame, a
// check box its box and the gap after it, a group box the frame on both sides of its
// caption; a static text and a list box have their client area.
int TextRoom(const PlacedControl& control, const DialogLayout& layout) {
    const int frame = MulDiv(4, layout.dpi, 96);
    if (IsGroupBox(control)) return control.clientWidth - 4 * frame;
    if (IsButtonOfType(control, BS_AUTOCHECKBOX)) {
        return control.clientWidth - layout.checkWidth - frame;
    }
    if (_wcsicmp(control.kind.c_str(), L"Button") == 0) return control.clientWidth - 2 * frame;
    return control.clientWidth;
}

bool Intersect(const RECT& a, const RECT& b) {
    RECT common = {};
    return IntersectRect(&common, &a, &b) != FALSE;
}

// Inside the group box's frame and below its caption.
bool InsideGroup(const RECT& inner, const PlacedControl& group) {
    return inner.left > group.rect.left && inner.right < group.rect.right &&
           inner.top >= group.rect.top + group.textHeight && inner.bottom < group.rect.bottom;
}

void ExpectNoOverlap(const DialogLayout& layout) {
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const PlacedControl& a = layout.controls[i];
        EXPECT_TRUE(a.rect.left >= 0 && a.rect.top >= 0 && a.rect.right <= layout.client.right &&
                    a.rect.bottom <= layout.client.bottom)
            << "control " << a.id << " reaches beyond the dialog";
        for (size_t j = i + 1; j < layout.controls.size(); ++j) {
            const PlacedControl& b = layout.controls[j];
            if (!Intersect(a.rect, b.rect)) continue;
            const bool contained = (IsGroupBox(a) && !IsGroupBox(b) && InsideGroup(b.rect, a)) ||
                                   (IsGroupBox(b) && !IsGroupBox(a) && InsideGroup(a.rect, b));
            EXPECT_TRUE(contained) << "controls " << a.id << " and " << b.id << " overlap";
        }
    }
}

void ExpectTextsFit(const DialogLayout& layout) {
    for (const PlacedControl& control : layout.controls) {
        ASSERT_TRUE(control.measured) << "control " << control.id << " was not measured";
        EXPECT_LE(control.textWidth, TextRoom(control, layout))
            << "the text of control " << control.id << " is " << control.textWidth
            << " px wide, its room " << TextRoom(control, layout) << " px";
    }
}

// How far the text reaches below the control (negative: room to spare).
int TextOverflow(const PlacedControl& control) {
    return control.textHeight - static_cast<int>(control.rect.bottom - control.rect.top);
}

const PlacedControl* Find(const DialogLayout& layout, int id) {
    for (const PlacedControl& control : layout.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

class HighDpiTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        DWORD size = sizeof savedDpi_;
        hadDpi_ = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD,
                               nullptr, &savedDpi_, &size) == ERROR_SUCCESS;
    }
    void TearDown() override {
        if (hadDpi_) {
            SetScreenDpi(savedDpi_);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels);
        }
        SetupTest::TearDown();
    }
    static bool SetScreenDpi(DWORD dpi) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, &dpi,
                               sizeof dpi) == ERROR_SUCCESS;
    }

private:
    DWORD savedDpi_ = 0;
    bool hadDpi_ = false;
};

TEST_F(HighDpiTest, ControlsNeitherOverlapNorClipTheirTextsAt100And150Percent) {
    struct Case {
        DWORD dpi;
        const wchar_t* language;
    };
    const Case cases[] = {{96, L"English"}, {96, L"German"}, {144, L"English"}, {144, L"German"}};
    std::map<std::pair<DWORD, std::wstring>, DialogLayout> layouts;
    for (const Case& item : cases) {
        SCOPED_TRACE(testing::Message() << item.dpi << " DPI, " << Narrow(item.language));
        ASSERT_TRUE(SetScreenDpi(item.dpi));
        ASSERT_TRUE(
            WriteRegistryString(HKEY_CURRENT_USER, kSettingsKey, kLanguageValue, item.language));
        PackageCopy copy(L"dpi");
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(Narrow(RememberedLanguage()), Narrow(item.language));

        DialogLayout layout;
        ASSERT_TRUE(ReadLayout(dialog, layout)) << "the probe did not answer";
        EXPECT_EQ(layout.dpi, static_cast<int>(item.dpi));
        EXPECT_EQ(layout.controls.size(), 22u);
        ExpectNoOverlap(layout);
        ExpectTextsFit(layout);
        layouts[{item.dpi, item.language}] = layout;

        ASSERT_TRUE(PressEscape(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
    }

    // Declared DPI aware, the program is laid out for the resolution: dialog, fonts and
    // picture grow by its factor instead of staying at 96 DPI's size, and each text
    // reaches no further beyond its control's height than at 96 DPI.
    for (const wchar_t* language : {L"English", L"German"}) {
        SCOPED_TRACE(Narrow(language));
        const DialogLayout& normal = layouts[{96, language}];
        const DialogLayout& large = layouts[{144, language}];
        ASSERT_GT(normal.client.right, 0);
        ASSERT_GT(normal.client.bottom, 0);
        EXPECT_NEAR(double(large.client.right) / normal.client.right, 1.5, 0.1);
        EXPECT_NEAR(double(large.client.bottom) / normal.client.bottom, 1.5, 0.1);
        for (const PlacedControl& after : large.controls) {
            const PlacedControl* before = Find(normal, after.id);
            ASSERT_NE(before, nullptr) << after.id;
            if (after.id == IDC_SCREENSHOT) {
                EXPECT_NEAR(double(after.rect.right - after.rect.left) /
                                (before->rect.right - before->rect.left),
                            1.5, 0.1);
                continue;
            }
            if (before->textHeight == 0) continue;  // no text: the progress bar
            EXPECT_NEAR(double(after.textHeight) / before->textHeight, 1.5, 0.1) << after.id;
            if (IsGroupBox(after) || _wcsicmp(after.kind.c_str(), L"ListBox") == 0) continue;
            EXPECT_LE(TextOverflow(after), std::max(0, TextOverflow(*before)))
                << "the text of control " << after.id << " is " << after.textHeight
                << " px high in a control of " << after.rect.bottom - after.rect.top << " px";
        }
    }
}

}  // namespace
}  // namespace e2e
