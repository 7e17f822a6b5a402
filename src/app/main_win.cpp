// Entry point of Setup.exe.
#include <windows.h>

#include <commctrl.h>

#include "app/setup_app.h"
#include "app/silent_run.h"
#include "app/start_up.h"
#include "bundle/bundle_run.h"
#include "common/background_call.h"
#include "description/blinding_seed.h"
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

// The dialog's controls, version 6 through the manifest. comctl32 is loaded here and not
// imported: loading it loads the theme library and the display driver, which an
// unattended run never needs and would pay for at every start.
void InitDialogControls() {
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const HMODULE controlsLibrary = LoadLibraryW(L"comctl32.dll");
    if (!controlsLibrary) return;  // without comctl32 the program did not start before either
    const auto init = reinterpret_cast<InitFunction>(
        reinterpret_cast<void*>(GetProcAddress(controlsLibrary, "InitCommonControlsEx")));
    if (!init) return;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    init(&controls);
}
}  // namespace

// Exit code: the outcome of the run (procedure/exit_codes.h, the README's table).
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        RestrictDllSearch();
        // Both front ends load libraries on a thread of their own while Setup.eif is
        // decrypted; the decryption's one call into the loader is made now, so that it
        // never waits for such a load.
        PrepareBlindingSeed();

        // The command line and the program folder, read once for either front end.
        StartUp start = ReadStartUp();
        // A bundle runs from its extracted package, removed again when the run ends; a
        // damaged one leaves no folder, and both modes end with the description message.
        BundleFolder bundle;
        if (bundle.Open() != BundleStart::NotABundle) start.programFolder = bundle.Path();

        // -silent as an argument of its own: no window at all, the options read from the
        // split arguments. Otherwise the dialog reads the command line as it always did.
        if (start.silent) return RunSilent(start);

        // comctl32 (with the theme library and, under Wine, the display driver) loads on
        // a thread of its own while the setup is read and decrypted.
        BackgroundCall controlsLoad(InitDialogControls);
        SetupApp app(start, controlsLoad);
        app.InitInstance();
        return app.GetExitCode();
    } catch (...) {
        // Memory exhausted while loading, for instance.
        return kExitUnexpectedFailure;
    }
}
