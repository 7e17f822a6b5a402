// The hourglass while a long operation runs on the user-interface thread. Windows only.
#pragma once

#include <windows.h>

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // True while any WaitCursor lives: dialogs keep the hourglass on WM_SETCURSOR then.
    static bool Active() { return depth_ > 0; }
    static void Restore();  // sets the hourglass again (after a message box, for instance)

private:
    static int depth_;
    HCURSOR previous_;
};
