#include "ui/framework/win_app.h"

#include "common/program_path.h"

WinApp* WinApp::current_ = nullptr;

WinApp::WinApp() : instance_(GetModuleHandleW(nullptr)), appName_(GetProgramName()) {
    current_ = this;
}

WinApp::~WinApp() {
    if (current_ == this) current_ = nullptr;
}

int WinApp::AppMessageBox(const std::wstring& text, UINT style) const {
    return MessageBoxW(GetActiveWindow(), text.c_str(), appName_.c_str(), style);
}
