// Finding and reading the windows of Setup.exe from another process, and pressing
// their buttons.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <vector>

#include "harness.h"

namespace e2e {

namespace {
// Upper bound on each message sent to another process's window, so a stuck Setup.exe cannot block
// the test.
constexpr UINT kSendTimeoutMs = 5000;
// The system class of dialog boxes, message boxes included.
const wchar_t kDialogClass[] = L"#32770";

// Returns -1 when the send timed out or the target was hung (SMTO_ABORTIFHUNG); otherwise the
// window's reply.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
        return -1;
    }
    return static_cast<LRESULT>(result);
}

struct DialogSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Keeps only visible top-level dialog windows owned by the process; returning TRUE continues the
// enumeration.
BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && ClassOf(window) == kDialogClass) {
        search->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

// EnumChildWindows also visits grandchildren, so the list holds every descendant, not only direct
// children.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}
}  // namespace

// Drains every message already queued for this thread without blocking, so its own windows keep
// responding while it waits.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Converts to UTF-8 in two passes: first asks for the byte count, then fills a string of that
// size; empty text gives an empty string.
std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &result[0], size,
                        nullptr, nullptr);
    return result;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    // A failed call returns 0, so the result is then an empty string.
    const int length = GetClassNameW(window, name, 128);
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::vector<HWND> DialogWindows(DWORD processId) {
    DialogSearch search{processId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Keeps polling the process's dialogs until one has exactly `caption`; if several match, the last
// one enumerated wins, and null comes back when none matched in time.
HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs) {
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            for (const HWND window : DialogWindows(processId)) {
                if (WindowText(window) == caption) dialog = window;
            }
            return dialog != nullptr;
        },
        timeoutMs);
    return dialog;
}

namespace {

struct CaptionSearch {
    const std::wstring* caption;
    DWORD exceptProcess;
    HWND found;
};

// Skips windows of `exceptProcess`, of this test process and hidden ones; returning FALSE on the
// first exact caption match stops the enumeration.
BOOL CALLBACK FindCaptionOfAnotherProcess(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<CaptionSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->exceptProcess || owner == GetCurrentProcessId() ||
        !IsWindowVisible(window)) {
        return TRUE;
    }
    wchar_t caption[256] = {};
    // Captions are read into 256 characters, so a longer caption never compares equal.
    GetWindowTextW(window, caption, 256);
    if (*search->caption != caption) return TRUE;
    search->found = window;
    return FALSE;
}

struct ClassSearch {
    const std::wstring* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOfClass(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<ClassSearch*>(lParam);
    if (ClassOf(window) == *search->className) search->found.push_back(window);
    return TRUE;
}

}  // namespace

HWND WaitForWindowOfAnotherProcess(const std::wstring& caption, DWORD exceptProcess,
                                   DWORD timeoutMs) {
    // `found` survives between polls; once set, the search stops.
    CaptionSearch search{&caption, exceptProcess, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(FindCaptionOfAnotherProcess, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

// Matches top-level windows of every process, hidden ones included.
std::vector<HWND> WindowsOfClass(const std::wstring& className) {
    ClassSearch search{&className, {}};
    EnumWindows(CollectWindowOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ProgramOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Limited query access suffices for the image name and is granted for more processes than full
    // access.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return L"";
    wchar_t path[MAX_PATH + 1] = {};
    // In: the buffer size in characters; out: the characters written, without the terminator.
    DWORD size = MAX_PATH + 1;
    const bool ok = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
    CloseHandle(process);
    return ok ? std::wstring(path, size) : std::wstring();
}

// Any visible dialog of the process other than `except` counts; with `except` set to the main
// dialog, a newly shown box is found.
HWND WaitForMessageBox(DWORD processId, HWND except, DWORD timeoutMs) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (const HWND window : DialogWindows(processId)) {
                if (window != except) box = window;
            }
            return box != nullptr;
        },
        timeoutMs);
    return box;
}

// True only after the whole wait passed with no such dialog.
bool NoMessageBoxWithin(DWORD processId, HWND except, DWORD timeMs) {
    return !WaitForMessageBox(processId, except, timeMs);
}

std::wstring WindowText(HWND window) {
    // Sent with a timeout, so a hung window yields empty text instead of blocking.
    const LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::wstring();
    // One more character than the length leaves room for the terminator that WM_GETTEXT writes.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        Send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    // The copied count, not the length first reported, sets the result's size.
    if (copied <= 0) return std::wstring();
    return std::wstring(buffer.data(), static_cast<size_t>(copied));
}

// Null when the dialog has no control with that id; each reader below checks for this.
HWND Control(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

std::wstring ControlText(HWND dialog, int id) {
    return WindowText(Control(dialog, id));
}

bool ControlEnabled(HWND dialog, int id) {
    const HWND control = Control(dialog, id);
    return control && IsWindowEnabled(control);
}

bool ControlVisible(HWND dialog, int id) {
    const HWND control = Control(dialog, id);
    return control && IsWindowVisible(control);
}

int CheckState(HWND dialog, int id) {
    const HWND control = Control(dialog, id);
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; -1 when there is no such control or the
    // send failed.
    return control ? static_cast<int>(Send(control, BM_GETCHECK, 0, 0)) : -1;
}

std::vector<std::wstring> ListEntries(HWND dialog, int id) {
    std::vector<std::wstring> entries;
    const HWND list = Control(dialog, id);
    // A missing list or a failed send (-1) makes the loop run zero times.
    const LRESULT count = list ? Send(list, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT index = 0; index < count; ++index) {
        const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        // A negative length still leaves a one-character buffer, giving an empty entry.
        std::vector<wchar_t> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        Send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
        entries.emplace_back(buffer.data());
    }
    return entries;
}

int ListSelection(HWND dialog, int id) {
    const HWND list = Control(dialog, id);
    // LB_ERR both when nothing is selected and when the control is missing.
    return list ? static_cast<int>(Send(list, LB_GETCURSEL, 0, 0)) : LB_ERR;
}

int ProgressPosition(HWND dialog, int id) {
    const HWND bar = Control(dialog, id);
    return bar ? static_cast<int>(Send(bar, PBM_GETPOS, 0, 0)) : -1;
}

void ProgressRange(HWND dialog, int id, int& low, int& high) {
    const HWND bar = Control(dialog, id);
    // PBM_GETRANGE returns the low limit when wParam is TRUE and the high limit when FALSE.
    low = bar ? static_cast<int>(Send(bar, PBM_GETRANGE, TRUE, 0)) : -1;
    high = bar ? static_cast<int>(Send(bar, PBM_GETRANGE, FALSE, 0)) : -1;
}

RECT ControlRect(HWND dialog, int id) {
    RECT rect = {};
    const HWND control = Control(dialog, id);
    if (!control) return rect;
    GetWindowRect(control, &rect);
    // The two corners are mapped from screen coordinates to the dialog's client coordinates, where
    // layout checks compare them.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Click(HWND dialog, int id) {
    const HWND button = Control(dialog, id);
    // Posted, so it returns before the button acts; true means only that the click was queued.
    return button && PostMessageW(button, BM_CLICK, 0, 0);
}

bool SelectListEntry(HWND dialog, int id, int index) {
    const HWND list = Control(dialog, id);
    // LB_SETCURSEL does not notify the dialog, so the selection-change notification a user's click
    // would send is posted by hand below.
    if (!list || Send(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) return false;
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list));
}

bool PressEscape(HWND dialog) {
    // The key goes to the window with the focus; the modal loop's dialog manager turns
    // it into IDCANCEL.
    GUITHREADINFO thread = {};
    // GetGUIThreadInfo fails unless cbSize is set.
    thread.cbSize = sizeof thread;
    HWND target = dialog;
    // The focus window is used only when it is the dialog or inside it; otherwise the key goes to
    // the dialog itself.
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) && thread.hwndFocus &&
        (thread.hwndFocus == dialog || IsChild(dialog, thread.hwndFocus))) {
        target = thread.hwndFocus;
    }
    // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 23 the scan code; key-up also sets bit
    // 30 (key was down) and bit 31 (being released).
    const LPARAM down = 1 | (MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC) << 16);
    return PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, down) &&
           PostMessageW(target, WM_KEYUP, VK_ESCAPE, down | 0xC0000000);
}

bool PressCloseBox(HWND dialog) {
    // The same command the title bar's close box sends.
    return PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    // A window that still exists but is hidden also counts as gone.
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// ---- Message boxes ----------------------------------------------------------------

const char* IconName(MessageIcon icon) {
    // The names appear in test output; a value outside the enum gives "?".
    switch (icon) {
        case MessageIcon::None:
            return "none";
        case MessageIcon::Exclamation:
            return "exclamation";
        case MessageIcon::Information:
            return "information";
        case MessageIcon::Question:
            return "question";
        case MessageIcon::Error:
            return "error";
    }
    return "?";
}

namespace {
// What `paint` draws into a 32-bit bitmap of the given size, top row first.
template <typename Paint>
std::vector<DWORD> PaintedPixels(int width, int height, Paint paint) {
    // Stays all zero when the bitmap cannot be created.
    std::vector<DWORD> pixels(static_cast<size_t>(width * height), 0);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixels[0] is the top-left pixel and rows
    // follow in order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits rows need no padding, so the whole block is copied at once; each pixel reads as
    // 0x00RRGGBB.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        paint(memory, screen);
        GdiFlush();
        memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The pixels of a screen area.
std::vector<DWORD> ScreenPixels(int left, int top, int width, int height) {
    return PaintedPixels(width, height, [&](HDC memory, HDC screen) {
        // `left` and `top` are screen coordinates, since the source is the screen's DC.
        BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
    });
}

// The system icon drawn on a background of the given colour, like the box draws it.
std::vector<DWORD> IconPixels(LPCWSTR iconId, COLORREF background, int width, int height) {
    return PaintedPixels(width, height, [&](HDC memory, HDC) {
        const HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        // With a null instance LoadIconW returns the shared system icon, drawn at its default size
        // in the top-left corner.
        DrawIcon(memory, 0, 0, LoadIconW(nullptr, iconId));
    });
}

bool Near(DWORD a, DWORD b) {
    // Compares blue, green and red (shifts 0, 8, 16) and ignores the top byte: 0x808080 and
    // 0x80809A differ by 26 in blue, over 24, so they are not near.
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 24) {
            return false;
        }
    }
    return true;
}

MessageIcon RecogniseIcon(HWND iconControl) {
    RECT rect = {};
    GetWindowRect(iconControl, &rect);
    const int width = GetSystemMetrics(SM_CXICON);
    const int height = GetSystemMetrics(SM_CYICON);
    // Samples an icon-sized square from the control's top-left corner.
    const std::vector<DWORD> shown = ScreenPixels(rect.left, rect.top, width, height);
    const DWORD corner = shown[0];
    // The top-left pixel is taken as the background; its 0x00RRGGBB order is swapped into
    // COLORREF's 0x00BBGGRR by RGB.
    const COLORREF background = RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF);
    struct Candidate {
        MessageIcon icon;
        LPCWSTR id;
    };
    const Candidate candidates[] = {{MessageIcon::Exclamation, IDI_EXCLAMATION},
                                    {MessageIcon::Information, IDI_INFORMATION},
                                    {MessageIcon::Question, IDI_QUESTION},
                                    {MessageIcon::Error, IDI_ERROR}};
    MessageIcon best = MessageIcon::None;
    size_t bestMatches = 0;
    for (const Candidate& candidate : candidates) {
        const std::vector<DWORD> drawn = IconPixels(candidate.id, background, width, height);
        size_t matches = 0;
        for (size_t i = 0; i < drawn.size(); ++i) matches += Near(drawn[i], shown[i]) ? 1 : 0;
        // Strictly greater, so on a tie the earlier candidate stays.
        if (matches > bestMatches) {
            bestMatches = matches;
            best = candidate.icon;
        }
    }
    // Icons share their background; a real match covers nearly every pixel.
    return bestMatches * 100 >= shown.size() * 95 ? best : MessageIcon::None;
}
}  // namespace

// Reads caption, text, button ids and icon of a message box of any process; only direct visible
// children count, since Children returns every descendant.
MessageBoxInfo ReadMessageBox(HWND box) {
    MessageBoxInfo info;
    info.caption = WindowText(box);
    HWND iconControl = nullptr;
    for (const HWND child : Children(box)) {
        if (GetParent(child) != box || !IsWindowVisible(child)) continue;
        const std::wstring kind = ClassOf(child);
        const int id = GetDlgCtrlID(child);
        if (kind == L"Button") {
            // Buttons are listed in enumeration order, which tests compare as they stand, such as
            // IDYES before IDNO.
            info.buttons.push_back(id);
        } else if (kind == L"Static") {
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON) {
                iconControl = child;
            } else if ((id & 0xFFFF) == 0xFFFF) {
                info.text = WindowText(child);
            }
        }
    }
    // A box without an icon may still hold the icon control, empty: nothing to wait for.
    if (iconControl && Send(iconControl, STM_GETICON, 0, 0) != 0) {
        // Give the box time to paint before its pixels are read.
        WaitUntil([&] { return (info.icon = RecogniseIcon(iconControl)) != MessageIcon::None; },
                  2000);
    }
    return info;
}

// Returns whether the message was posted, not whether the box closed.
bool AnswerMessageBox(HWND box, int button) {
    const HWND control = GetDlgItem(box, button);
    // BM_CLICK makes the button send its own notification, as a mouse click would.
    if (control) return PostMessageW(control, BM_CLICK, 0, 0);
    // A box without a real button of that id still takes the command.
    return PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace e2e
