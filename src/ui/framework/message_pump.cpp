/*
 * Runs a nested message loop that drops user input aimed at one window and its children while
 * dispatching everything else, and can keep doing so for a given time.
 */
#include "ui/framework/message_pump.h"

namespace {

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

bool IsForWindow(HWND window, HWND target) {
    return target && window && (target == window || IsChild(window, target));
}

}  // namespace

void HandlePendingMessages(HWND window) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // Input for other windows, such as a message box owned by the dialog, still gets through.
        if (IsInput(message.message) && IsForWindow(window, message.hwnd)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WaitHandlingMessages(HWND window, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        HandlePendingMessages(window);
        const ULONGLONG now = GetTickCount64();
        // The deadline is kept in 64-bit ticks, so a wrap of the tick count does not end the wait
        // early.
        if (now >= end) return;
        // Sleeps until input arrives or the rest of the time elapses; MWMO_INPUTAVAILABLE also
        // wakes it for input already queued but not yet seen.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}
