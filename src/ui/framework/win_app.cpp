/*
 * Reads the program name once, at construction, and uses it as the caption of every box
 * AppMessageBox shows.
 */
#include "ui/framework/win_app.h"

#include "common/program_path.h"

WinApp::WinApp() : appName_(GetProgramName()) {}

int WinApp::AppMessageBox(const std::wstring& text, UINT style) const {
    return MessageBoxW(GetActiveWindow(), text.c_str(), appName_.c_str(), style);
}
