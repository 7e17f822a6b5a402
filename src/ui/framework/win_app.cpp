#include "ui/framework/win_app.h"

WinApp* WinApp::current_ = nullptr;

std::wstring AppNameFromModulePath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

WinApp::WinApp() : instance_(GetModuleHandleW(nullptr)) {
    current_ = this;
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A truncated path still ends in the file name's start; never read past the buffer.
    appName_ = AppNameFromModulePath(std::wstring(path, length <= MAX_PATH ? length : MAX_PATH));
}

WinApp::~WinApp() {
    if (current_ == this) current_ = nullptr;
}

int WinApp::AppMessageBox(const std::wstring& text, UINT style) const {
    return MessageBoxW(GetActiveWindow(), text.c_str(), appName_.c_str(), style);
}
