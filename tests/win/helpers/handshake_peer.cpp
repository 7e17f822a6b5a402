// A running copy for the instance handshake test: one top-level window that answers
// the instance message of the title given on its command line, as the setup dialog
// does. Each answer shows in the window text ("answered 1", ...); the exit code is the
// number of answers. It ends on WM_CLOSE, or by itself after a minute.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>

#include "system/instance_messages.h"

namespace {
constexpr wchar_t kClassName[] = L"HandshakePeerWindow";
constexpr UINT_PTR kLifetimeTimer = 2;
constexpr UINT kLifetimeMs = 60000;
int g_answers = 0;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == InstanceMessage()) {
        ++g_answers;
        SetWindowTextW(window, (L"answered " + std::to_wstring(g_answers)).c_str());
        return AnswerInstanceQuery(window);
    }
    switch (message) {
        case WM_TIMER:
            if (wParam == kLifetimeTimer) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g_answers);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return -1;
    const std::wstring title = argv[1];
    LocalFree(argv);
    if (RegisterInstanceMessage(title) == 0) return -2;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PeerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return -3;
    HWND window = CreateWindowExW(0, kClassName, L"waiting", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                  10, 300, 200, nullptr, nullptr, instance, nullptr);
    if (!window) return -4;
    SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return static_cast<int>(message.wParam);
}
