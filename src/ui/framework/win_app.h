// The application object base: one per process, reached through WinApp::Get().
// Windows only.
#pragma once

#include <windows.h>

#include <string>

class WinApp {
public:
    WinApp();
    virtual ~WinApp();
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // The whole start-up; the program ends when it returns (no message loop of its own).
    virtual bool InitInstance() = 0;

    static WinApp* Get() { return current_; }
    HINSTANCE GetInstance() const { return instance_; }
    // The program's file name without its extension: the caption of AppMessageBox.
    const std::wstring& GetAppName() const { return appName_; }

    // A message box captioned with the application name; `style` carries the buttons
    // and the icon the caller asks for. Owned by the active window of the thread.
    int AppMessageBox(const std::wstring& text, UINT style) const;

private:
    static WinApp* current_;
    HINSTANCE instance_;
    std::wstring appName_;
};
