// Stands in for an application that a person starts while its setup runs: it answers the
// running-check query named on its command line like a running application (it denies
// it), but only from the query after the first `allowed` ones on. So the first uninstall
// phase finds nothing running and its copy finds the application.
//   deny_later_query.exe <allowed> <message name>
#include <windows.h>

#include <cwchar>

namespace {

UINT queryMessage = 0;
long allowed = 0;
long seen = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (queryMessage != 0 && message == queryMessage) {
        return ++seen > allowed ? BROADCAST_QUERY_DENY : TRUE;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    wchar_t* name = nullptr;
    allowed = std::wcstol(commandLine, &name, 10);
    while (name && *name == L' ') ++name;
    if (!name || !*name) return 2;
    queryMessage = RegisterWindowMessageW(name);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"DenyLaterQueryWindow";
    if (!RegisterClassW(&windowClass)) return 1;
    // A small top-level window, shown: broadcasts go to top-level windows.
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, name, WS_POPUP,
                                        0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
