// Entry point of Setup.exe.
#include <windows.h>

#include <commctrl.h>

#include "app/setup_app.h"

namespace {
// A setup program often runs from a downloads folder: load system DLLs from System32
// only, so that a DLL planted next to it is never picked up. The call exists from
// Windows 8 and on Windows 7 with KB2533623; without it the default search stays.
void RestrictDllSearch() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return;
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
// The exit code of a start-up that an exception ended (memory exhausted while loading,
// for instance): none of the end codes of a dialog run.
constexpr int kExitUnexpectedFailure = 3;
}  // namespace

// Exit code: the end code of the last dialog run (0, 1, 2); 1 when no dialog ran
// (description or language files unreadable); -1 when the dialog was not created;
// 3 when an exception ended the start-up.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        RestrictDllSearch();

        INITCOMMONCONTROLSEX controls = {};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);

        SetupApp app;
        app.InitInstance();
        return app.GetLastEndCode();
    } catch (...) {
        return kExitUnexpectedFailure;
    }
}
