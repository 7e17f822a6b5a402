// Shows the example's setup dialog without a person: starts Setup.exe from a package
// folder, waits for the dialog, saves screenshots (24-bit BMP), cancels the dialog
// and reports how the program ended.
//   dialog_driver <package folder> <screenshot folder>
#include <cstdio>

#include "harness/example_package.h"
#include "harness/harness.h"

int wmain(int argc, wchar_t** argv) {
    using namespace e2e;
    if (argc != 3) {
        fwprintf(stderr, L"usage: dialog_driver <package folder> <screenshot folder>\n");
        return 2;
    }
    const std::wstring package = argv[1];
    const std::wstring shots = argv[2];
    CreateFolderTree(shots);

    Process setup;
    if (!setup.Start(Join(package, L"Setup.exe"))) {
        fwprintf(stderr, L"cannot start %ls\n", Join(package, L"Setup.exe").c_str());
        return 1;
    }
    const HWND dialog = WaitForDialog(setup.Id(), kDialogCaption);
    if (!dialog) {
        const HWND box = WaitForMessageBox(setup.Id(), nullptr, 1000);
        fwprintf(stderr, L"no setup dialog within %lu ms%ls%ls\n", kWaitMs,
                 box ? L"; message: " : L"", box ? ReadMessageBox(box).text.c_str() : L"");
        SaveScreenshot(Join(shots, L"failure.bmp"));
        return 1;
    }
    // The front timer has run and every control has painted after a second.
    Sleep(1500);
    const bool saved = SaveScreenshot(Join(shots, L"dialog.bmp"), dialog) &&
                       SaveScreenshot(Join(shots, L"screen.bmp"));
    wprintf(L"dialog \"%ls\": %ls\n", WindowText(dialog).c_str(),
            WindowText(GetDlgItem(dialog, 1001)).c_str());

    PressEscape(dialog);
    DWORD code = 0;
    if (!setup.WaitForExit(code)) {
        fwprintf(stderr, L"Setup.exe did not end after Escape\n");
        return 1;
    }
    wprintf(L"Setup.exe ended with %lu\n", code);
    return saved && code == 2 ? 0 : 1;
}
