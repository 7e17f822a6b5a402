// Entry point of Setup.exe.
#include <windows.h>

#include <commctrl.h>

#include "app/setup_app.h"
#include "app/silent_run.h"
#include "app/start_up.h"
#include "bundle/bundle_run.h"
#include "procedure/exit_codes.h"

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
}  // namespace

// Exit code: the outcome of the run (procedure/exit_codes.h, the README's table).
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        RestrictDllSearch();

        // The command line and the program folder, read once for either front end.
        StartUp start = ReadStartUp();
        // A bundle runs from its extracted package, removed again when the run ends; a
        // damaged one leaves no folder, and both modes end with the description message.
        BundleFolder bundle;
        if (bundle.Open() != BundleStart::NotABundle) start.programFolder = bundle.Path();

        // -silent as an argument of its own: no window at all, the options read from the
        // split arguments. Otherwise the dialog reads the command line as it always did.
        if (start.silent) return RunSilent(start);

        INITCOMMONCONTROLSEX controls = {};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);

        SetupApp app(start);
        app.InitInstance();
        return app.GetExitCode();
    } catch (...) {
        // Memory exhausted while loading, for instance.
        return kExitUnexpectedFailure;
    }
}
