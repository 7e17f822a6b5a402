// Measures the texts of a dialog's controls inside the process that owns the dialog,
// where the controls' fonts are valid: the high-DPI test hooks this library into
// Setup.exe (SetWindowsHookExW, WH_CALLWNDPROC on the dialog's thread) and sends the
// dialog the registered message kMeasureMessage. Everything is measured here, in the
// pixels of Setup.exe: a program of another DPI awareness may be shown other
// coordinates. The results are window properties (read from any process with GetPropW):
//   on every control  "ControlProbe.TextWidth", "ControlProbe.TextHeight": its text
//                     (a list box: its widest entry) drawn in its own font;
//                     "ControlProbe.Left", ".Top", ".Right", ".Bottom": its rectangle
//                     in the dialog's client coordinates; "ControlProbe.ClientWidth";
//                     "ControlProbe.Measured": 1;
//   on the dialog     "ControlProbe.Dpi": the screen's DPI as the process sees it;
//                     "ControlProbe.CheckWidth": the width of a check box's box;
//                     "ControlProbe.ClientWidth", "ControlProbe.ClientHeight".
#include <windows.h>

#include <string>

namespace {

const wchar_t kMeasureMessage[] = L"SetupControlProbe.Measure";

void SetNumber(HWND window, const wchar_t* name, int value) {
    SetPropW(window, name, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)));
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// The size of the text as the control draws it: one line, "&" marks a mnemonic.
SIZE MeasureText(HDC dc, const std::wstring& text) {
    RECT rect = {0, 0, 0, 0};
    if (!text.empty()) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_CALCRECT | DT_SINGLELINE);
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void SetRectangle(HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    SetNumber(control, L"ControlProbe.Left", rect.left);
    SetNumber(control, L"ControlProbe.Top", rect.top);
    SetNumber(control, L"ControlProbe.Right", rect.right);
    SetNumber(control, L"ControlProbe.Bottom", rect.bottom);
    RECT client = {};
    GetClientRect(control, &client);
    SetNumber(control, L"ControlProbe.ClientWidth", client.right);
}

BOOL CALLBACK MeasureControl(HWND control, LPARAM) {
    SetRectangle(control);
    const HDC dc = GetDC(control);
    if (!dc) return TRUE;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size = MeasureText(dc, TextOf(control));
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    if (lstrcmpiW(className, L"ListBox") == 0) {
        const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            if (length < 0) continue;
            std::wstring entry(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&entry[0]));
            entry.resize(static_cast<size_t>(length));
            const SIZE entrySize = MeasureText(dc, entry);
            if (entrySize.cx > size.cx) size = entrySize;
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    SetNumber(control, L"ControlProbe.TextWidth", size.cx);
    SetNumber(control, L"ControlProbe.TextHeight", size.cy);
    SetNumber(control, L"ControlProbe.Measured", 1);
    return TRUE;
}

void MeasureDialog(HWND dialog) {
    const HDC screen = GetDC(nullptr);
    SetNumber(dialog, L"ControlProbe.Dpi", screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0);
    if (screen) ReleaseDC(nullptr, screen);
    SetNumber(dialog, L"ControlProbe.CheckWidth", GetSystemMetrics(SM_CXMENUCHECK));
    RECT client = {};
    GetClientRect(dialog, &client);
    SetNumber(dialog, L"ControlProbe.ClientWidth", client.right);
    SetNumber(dialog, L"ControlProbe.ClientHeight", client.bottom);
    EnumChildWindows(dialog, MeasureControl, 0);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    ControlProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (message->message == RegisterWindowMessageW(kMeasureMessage)) {
            MeasureDialog(message->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
