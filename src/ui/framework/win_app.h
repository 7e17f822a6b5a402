// The application object base: start-up and the messages shown before any window.
// Windows only.
#pragma once

#include <windows.h>

#include <string>

class WinApp {
public:
    WinApp();
    virtual ~WinApp() = default;
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // The whole start-up; the program ends when it returns (no message loop of its own).
    virtual bool InitInstance() = 0;

    // A message box captioned with the program's file name without its extension;
    // `style` carries the buttons and the icon the caller asks for. Owned by the active
    // window of the thread.
    int AppMessageBox(const std::wstring& text, UINT style) const;

private:
    std::wstring appName_;
};
