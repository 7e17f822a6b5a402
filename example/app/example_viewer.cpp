// Example Viewer: the small application that the example setup installs. It shows one
// line of text and, while it runs, denies the setup's running-check query, which is
// the message registered under its short versioned title (EXAMPLE_MESSAGE_NAME).
#include <windows.h>

namespace {

// The class name is registered in wWinMain and named again in CreateWindowExW; the two uses must
// match or no window is made.
const wchar_t kWindowClass[] = L"ExampleViewerWindow";
const wchar_t kLine[] =
    L"Example Viewer " EXAMPLE_VERSION_LONG L": an example application of the setup.";
// Stays 0 when RegisterWindowMessageW fails; WindowProc tests for 0 so that WM_NULL, message
// number 0, is then never answered with a denial.
UINT runningCheckMessage = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Checked before the switch so the registered query gets BROADCAST_QUERY_DENY however it
    // arrives, telling the setup that the application is running.
    if (runningCheckMessage != 0 && message == runningCheckMessage) return BROADCAST_QUERY_DENY;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            DrawTextW(dc, kLine, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_CLOSE:
            // DestroyWindow sends WM_DESTROY, whose PostQuitMessage ends the message loop.
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // Registered before the window exists, so the query is recognised from the first message on.
    runningCheckMessage = RegisterWindowMessageW(EXAMPLE_MESSAGE_NAME);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return 1;

    HWND window =
        CreateWindowExW(0, kWindowClass, EXAMPLE_MESSAGE_NAME, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 480, 160, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the > 0 test ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // For WM_QUIT this is the 0 given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}
