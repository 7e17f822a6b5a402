// Handling a window's messages while a long operation runs on its own thread, so that
// the system never counts the window as hung. Windows only.
#pragma once

#include <windows.h>

// Handles the thread's pending messages: painting, timers and the system's queries go
// on, while keyboard and mouse input to `window` and its controls is dropped, so that
// nothing in it starts another action meanwhile. A WM_QUIT is put back for the
// thread's own loop and ends the handling.
void HandlePendingMessages(HWND window);

// Waits the whole time, handling the messages as above meanwhile.
void WaitHandlingMessages(HWND window, DWORD milliseconds);
