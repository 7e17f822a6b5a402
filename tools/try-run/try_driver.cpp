// Drives a setup package as a person would, for tools/try-package.sh:
//   try_driver install <package folder> <screenshot.bmp>
//       starts Setup.exe, photographs its dialog, clicks Install and answers every
//       message box, and waits for the end;
//   try_driver uninstall <command line>
//       runs the registered uninstall command, follows the hand-over to the copy in the
//       temporary folder and answers its message boxes until it ends;
//   try_driver shortcut <file.lnk>
//       prints the shortcut's target and arguments.
// Message boxes get their default button, but a Yes/No question is answered No: a try
// run neither fetches nor starts a PDF reader. "Start the application after the
// installation" is unticked, so that the application does not run during the uninstall.
// Exit code 0 when the setup ended as a finished run ends.
#include <cstdio>
#include <string>
#include <vector>

#include <objbase.h>

#include "harness/harness.h"

namespace {

using namespace e2e;

constexpr int kInstallButton = 1000;
constexpr int kStartAfterInstall = 1013;
constexpr DWORD kRunMs = 180000;

const char* ButtonName(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "?";
    }
}

std::string OneLine(const std::wstring& text) {
    std::string line = Narrow(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

// The answer a person in a hurry gives: the default button, No to a question.
int AnswerFor(HWND box, const MessageBoxInfo& info) {
    for (const int id : info.buttons) {
        if (id == IDNO) return IDNO;
    }
    const LRESULT defId = SendMessageW(box, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) == DC_HASDEFID) return LOWORD(defId);
    return info.buttons.empty() ? IDOK : info.buttons.front();
}

// A window of the process that is no setup dialog (which has the Install button): a
// message box.
HWND FindBox(DWORD processId) {
    for (const HWND window : DialogWindows(processId)) {
        if (!GetDlgItem(window, kInstallButton)) return window;
    }
    return nullptr;
}

// Reads a message box, prints it, answers it as a person in a hurry would.
void AnswerBox(HWND box, const char* who) {
    Sleep(300);  // let the box finish painting before it is read
    const MessageBoxInfo info = ReadMessageBox(box);
    const int answer = AnswerFor(box, info);
    std::printf("  %s message \"%s\": %s -> %s\n", who, OneLine(info.caption).c_str(),
                OneLine(info.text).c_str(), ButtonName(answer));
    std::fflush(stdout);
    AnswerMessageBox(box, answer);
    WaitForWindowGone(box);
}

// Answers the process's message boxes until it ends; false when it does not end in time.
bool AnswerUntilExit(DWORD processId, HANDLE process, const char* who) {
    const ULONGLONG end = GetTickCount64() + kRunMs;
    while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        if (GetTickCount64() > end) return false;
        const HWND box = FindBox(processId);
        if (!box) {
            PumpMessages();
            Sleep(100);
            continue;
        }
        AnswerBox(box, who);
    }
    return true;
}

// The setup dialog of the process. Message boxes before it (a language file that does
// not load) are answered; null when the program ends or nothing appears in time.
HWND WaitForSetupDialog(Process& setup) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (const HWND window : DialogWindows(setup.Id())) {
            if (GetDlgItem(window, kInstallButton)) {
                found = window;
                return true;
            }
            AnswerBox(window, "start-up");
        }
        return !setup.Running();
    });
    return found;
}

int Install(const std::wstring& package, const std::wstring& screenshot) {
    Process setup;
    if (!setup.Start(Join(package, L"Setup.exe"))) {
        std::printf("  cannot start %s\n", Narrow(Join(package, L"Setup.exe")).c_str());
        return 1;
    }
    const HWND dialog = WaitForSetupDialog(setup);
    if (!dialog) {
        DWORD code = 0;
        std::printf(setup.WaitForExit(code, 0) ? "  Setup.exe ended without its dialog\n"
                                               : "  no setup dialog appeared\n");
        SaveScreenshot(screenshot);
        return 1;
    }
    // The front timer has run and every control has painted after a second.
    Sleep(1500);
    SaveScreenshot(screenshot, dialog);
    std::printf("  dialog \"%s\": %s\n", OneLine(WindowText(dialog)).c_str(),
                OneLine(WindowText(GetDlgItem(dialog, 1001))).c_str());
    if (CheckState(dialog, kStartAfterInstall) == BST_CHECKED) {
        Click(dialog, kStartAfterInstall);
        WaitUntil([&] { return CheckState(dialog, kStartAfterInstall) == BST_UNCHECKED; });
    }
    std::printf("  Install clicked\n");
    std::fflush(stdout);
    Click(dialog, kInstallButton);

    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, setup.Id());
    const bool ended = process && AnswerUntilExit(setup.Id(), process, "install");
    if (process) CloseHandle(process);
    DWORD code = 0;
    if (!ended || !setup.WaitForExit(code)) {
        std::printf("  Setup.exe did not end within %lu s\n", kRunMs / 1000);
        return 1;
    }
    std::printf("  Setup.exe ended with %lu\n", code);
    return code == 0 ? 0 : 1;  // a completed install exits with 0 (the README's exit codes)
}

struct OtherDialogSearch {
    DWORD except[2];
    HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<OtherDialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->except[0] && owner != search->except[1] && IsWindowVisible(window) &&
        ClassOf(window) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int Uninstall(std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION first = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &first)) {
        std::printf("  cannot run the uninstall command\n");
        return 1;
    }
    CloseHandle(first.hThread);
    const bool firstEnded = AnswerUntilExit(first.dwProcessId, first.hProcess, "uninstall");
    DWORD code = 0;
    GetExitCodeProcess(first.hProcess, &code);
    CloseHandle(first.hProcess);
    if (!firstEnded) {
        std::printf("  the uninstall command did not end\n");
        return 1;
    }
    std::printf("  the uninstall command ended with %lu\n", code);

    // The copy in the temporary folder shows the dialog of its own process (or, when it
    // fails, a message box first).
    OtherDialogSearch search{{GetCurrentProcessId(), first.dwProcessId}, nullptr};
    WaitUntil([&] {
        EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    if (!search.found) {
        std::printf("  no second uninstall phase appeared\n");
        return 1;
    }
    DWORD secondId = 0;
    GetWindowThreadProcessId(search.found, &secondId);
    HANDLE second = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, secondId);
    if (!second) return 1;
    const bool secondEnded = AnswerUntilExit(secondId, second, "removal");
    GetExitCodeProcess(second, &code);
    CloseHandle(second);
    if (!secondEnded) {
        std::printf("  the removal did not end within %lu s\n", kRunMs / 1000);
        return 1;
    }
    std::printf("  the removal ended with %lu\n", code);
    return code == 0 ? 0 : 1;
}

int PrintShortcut(const std::wstring& path) {
    CoInitialize(nullptr);
    const Shortcut shortcut = ReadShortcut(path);
    CoUninitialize();
    if (!shortcut.read) return 1;
    std::printf("%s\t%s\n", Narrow(shortcut.target).c_str(), Narrow(shortcut.arguments).c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"install" && argc == 4) return Install(argv[2], argv[3]);
    if (command == L"uninstall" && argc == 3) return Uninstall(argv[2]);
    if (command == L"shortcut" && argc == 3) return PrintShortcut(argv[2]);
    std::fprintf(stderr,
                 "usage: try_driver install <package> <screenshot.bmp> | uninstall <command> | "
                 "shortcut <file.lnk>\n");
    return 2;
}
