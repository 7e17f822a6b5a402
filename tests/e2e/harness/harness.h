// End-to-end harness: runs the real Setup.exe under Wine and observes it from outside,
// as a person or the system would: its windows and their controls, message boxes,
// the registry, the files, the process's end and exit code.
//
// Every wait is bounded (kWaitMs unless given) and reports what it waited for when it
// runs out; the gtest helpers in e2e_test.h turn that into a test failure.
//
// Windows of another process are read through messages that the system marshals
// across processes for the standard controls: WM_GETTEXT, BM_GETCHECK, LB_GETTEXT,
// LB_GETCURSEL, PBM_GETPOS, PBM_GETRANGE. Buttons are pressed with BM_CLICK, posted,
// so that a handler that opens a message box never blocks the test.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_support/files.h"
#include "test_support/registry.h"

namespace e2e {

// The files, folders and registry helpers that tests/win uses too.
using namespace test_support;

inline constexpr DWORD kWaitMs = 20000;
// How often a wait looks again: short, since every test spends most of its time waiting.
inline constexpr DWORD kPollMs = 15;

// ---- Files and folders ------------------------------------------------------------
// TempFolder, Join, FileExists, FolderExists, CreateFolderTree, CopyFolderTree,
// RemoveFolderTree, WriteBytes, ReadBytes: test_support/files.h.

// The example package (Setup.exe, Setup.eif, language files, screenshot, application),
// a Windows path, from the compile definition SETUP_E2E_PACKAGE_DIR.
std::wstring PackageFolder();
// A fresh copy of the example package in a folder of its own, removed again at the
// end of the test. Variations are made on the copy (RemoveFile, WriteFile).
class PackageCopy {
public:
    // `folder`: where the copy goes; removed first when it exists. Empty: a folder
    // named after `name` under the temporary folder.
    explicit PackageCopy(const std::wstring& name, const std::wstring& folder = L"");
    ~PackageCopy();
    PackageCopy(const PackageCopy&) = delete;
    PackageCopy& operator=(const PackageCopy&) = delete;

    bool Ok() const { return ok_; }  // false when the copy could not be made
    const std::wstring& Folder() const { return folder_; }
    std::wstring Path(const std::wstring& name) const { return Join(folder_, name); }
    std::wstring SetupPath() const { return Path(L"Setup.exe"); }
    bool RemoveFile(const std::wstring& name) const;
    bool WriteFile(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring folder_;
    bool ok_ = false;
};

// The lines of a language file as the test reads it, independent of the program:
// "<number>;<text>[;...]" per line, the text trimmed; line n at index n.
std::vector<std::wstring> ReadLanguageLines(const std::wstring& path);

// The folder of the running test program, where the build puts its helpers too.
std::wstring TestProgramFolder();

// ---- Registry ---------------------------------------------------------------------

// DeleteRegistryTree, RegistryKeyExists, ReadRegistryString, WriteRegistryString:
// test_support/registry.h.

// A REG_DWORD value; false when the key or value is missing or of another type.
bool ReadRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                       DWORD& value);
bool RegistryValueExists(HKEY root, const std::wstring& subKey, const std::wstring& name);
// The value as stored (type and bytes); false when it is not there.
bool ReadRawRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name,
                          DWORD& type, std::vector<BYTE>& data);

// A registry value as it was at construction, put back (or deleted again) at destruction.
class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, std::wstring subKey, std::wstring name);
    ~SavedRegistryValue();
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

private:
    HKEY root_;
    std::wstring subKey_;
    std::wstring name_;
    bool present_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

// ---- Shell: shortcuts and the user's folders --------------------------------------

// What a shortcut file holds, read back through the shell link object.
struct Shortcut {
    bool read = false;  // the file loaded and its target was read
    std::wstring target;
    std::wstring arguments;
    std::wstring description;
};
// Needs COM initialised on the calling thread (CoInitialize).
Shortcut ReadShortcut(const std::wstring& path);

// A folder of the user's shell (CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY, ...) as the
// platform names it now; empty when it names none.
std::wstring ShellFolder(int csidl);

// The user's shell folders ("Desktop", "Personal", "Programs", ...) pointed at folders
// of the test, and put back as they were (type and data, or no value) at destruction,
// in the reverse order of their redirection. Wine links the desktop and the documents
// folder to the Unix home folder, which every prefix on the machine shares, so what an
// installation writes there must go to the test's own folders instead. Both keys under
// HKCU\...\Explorer are set: Wine's shell rewrites "Shell Folders" from "User Shell
// Folders" whenever a program asks for a folder.
class ScopedShellFolders {
public:
    ScopedShellFolders() = default;
    // Redirects each (name, folder) in turn; Ok() tells whether all succeeded.
    ScopedShellFolders(std::initializer_list<std::pair<const wchar_t*, std::wstring>> folders);
    ~ScopedShellFolders();
    ScopedShellFolders(const ScopedShellFolders&) = delete;
    ScopedShellFolders& operator=(const ScopedShellFolders&) = delete;

    // Points the folder `name` at `folder` (REG_SZ; empty leaves the folder unknown).
    // The same name may be redirected again; each redirection is undone in turn.
    bool Redirect(const std::wstring& name, const std::wstring& folder);
    bool Ok() const { return ok_; }  // false when any redirection failed

private:
    std::vector<std::unique_ptr<SavedRegistryValue>> saved_;
    bool ok_ = true;
};

// ---- Processes --------------------------------------------------------------------

// A started program; ended (TerminateProcess) at destruction if it still runs.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `program` with `arguments` (appended after the quoted program path), in
    // `workingFolder`, or in the program's folder when that is empty.
    bool Start(const std::wstring& program, const std::wstring& arguments = L"",
               const std::wstring& workingFolder = L"");
    // Starts a command line as written, as the system's list of installed programs runs
    // a registered command (the program's path quoted or not).
    bool StartCommandLine(std::wstring commandLine);
    // Follows a process that another one started (found by its window, say).
    bool Attach(DWORD processId);
    // The process's program file; empty when it cannot be read.
    std::wstring ImagePath() const;
    DWORD Id() const { return id_; }
    bool Running() const;
    // True when the process ended within the time; its exit code in `exitCode`.
    bool WaitForExit(DWORD& exitCode, DWORD timeoutMs = kWaitMs);
    void Terminate();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Runs a command line (as written) with its standard output read through a pipe, and
// waits for its end. False when it cannot start or does not end in time.
bool RunAndRead(const std::wstring& commandLine, std::string& output, DWORD& exitCode,
                DWORD timeoutMs = kWaitMs);

// ---- Bundles ----------------------------------------------------------------------

// The example package as one file (eifpack bundle), a Windows path, from the compile
// definition SETUP_E2E_BUNDLE; the environment variable SETUP_E2E_BUNDLE overrides it.
std::wstring BundlePath();
// Empties the copy's folder and puts `bundle` there as Setup.exe, alone: what a user
// has who downloaded the one file.
bool LeaveBundleOnly(const PackageCopy& copy, const std::string& bundle);
// The folders that running bundles extract into (VaroreSetup-* in the temporary folder).
std::vector<std::wstring> ExtractedBundleFolders();

// ---- Windows ----------------------------------------------------------------------

// Visible top-level windows of the dialog class #32770 that belong to the process.
std::vector<HWND> DialogWindows(DWORD processId);
// Waits for a top-level #32770 window of the process with this caption (exact).
HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs = kWaitMs);
// Waits for a visible top-level window with this caption that belongs to neither
// `exceptProcess` nor the test: a program that another one started, such as the second
// uninstall phase. The caption is the one the system keeps (GetWindowTextW), read
// without a message to the window, which may be busy.
HWND WaitForWindowOfAnotherProcess(const std::wstring& caption, DWORD exceptProcess,
                                   DWORD timeoutMs = kWaitMs);
// Top-level windows of this class, of any process.
std::vector<HWND> WindowsOfClass(const std::wstring& className);
// The program file of the process that owns the window; empty when it cannot be read.
std::wstring ProgramOf(HWND window);
// Waits for a top-level #32770 window of the process other than `except`: a message box.
HWND WaitForMessageBox(DWORD processId, HWND except = nullptr, DWORD timeoutMs = kWaitMs);
// True when no #32770 window other than `except` appears within the time.
bool NoMessageBoxWithin(DWORD processId, HWND except, DWORD timeMs);

std::wstring WindowText(HWND window);
HWND Control(HWND dialog, int id);
std::wstring ControlText(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);
bool ControlVisible(HWND dialog, int id);
// BST_UNCHECKED (0), BST_CHECKED (1), BST_INDETERMINATE (2); -1 when unanswered.
int CheckState(HWND dialog, int id);
std::vector<std::wstring> ListEntries(HWND dialog, int id);
int ListSelection(HWND dialog, int id);  // LB_ERR (-1) when nothing is selected
int ProgressPosition(HWND dialog, int id);
void ProgressRange(HWND dialog, int id, int& low, int& high);
// The control's rectangle in the dialog's client coordinates.
RECT ControlRect(HWND dialog, int id);
// Window class name of a control.
std::wstring ClassOf(HWND window);

// Posts BM_CLICK to the control (the button acts as if clicked).
bool Click(HWND dialog, int id);
// Selects entry `index` of a list box and notifies the dialog (LBN_SELCHANGE), as a
// click on the entry does.
bool SelectListEntry(HWND dialog, int id, int index);
// The Escape key, through the dialog manager of the dialog's thread.
bool PressEscape(HWND dialog);
// The close box: WM_SYSCOMMAND with SC_CLOSE.
bool PressCloseBox(HWND dialog);

// ---- Watching a running program --------------------------------------------------

// Visible top-level windows of the process (a taskbar button needs one).
std::vector<HWND> VisibleWindows(DWORD processId);
// Waits for the end of the process and looks for its visible windows every 10 ms
// meanwhile; `seenWindow` names the first one seen ("[class] text"), empty when none.
bool WaitForExitWithoutWindow(Process& process, DWORD& exitCode, std::wstring& seenWindow,
                              DWORD timeoutMs = kWaitMs);
// Names in a folder (files and folders, without "." and ".."), sorted.
std::vector<std::wstring> FolderNames(const std::wstring& folder);

// Asks the system on a thread of its own, every `intervalMs`, whether a window is hung
// (IsHungAppWindow), from Watch until Stop or destruction.
class HungWatch {
public:
    explicit HungWatch(DWORD intervalMs = 100);
    ~HungWatch();
    HungWatch(const HungWatch&) = delete;
    HungWatch& operator=(const HungWatch&) = delete;

    void Watch(HWND window);  // starts the thread on the first call; later calls switch windows
    void Stop();
    long Polls() const { return polls_; }
    long HungPolls() const { return hung_; }

private:
    static DWORD WINAPI Run(void* self);

    DWORD intervalMs_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND volatile window_ = nullptr;
    volatile long polls_ = 0;
    volatile long hung_ = 0;
};

// ---- Message boxes ----------------------------------------------------------------

enum class MessageIcon { None, Exclamation, Information, Question, Error };
const char* IconName(MessageIcon icon);

struct MessageBoxInfo {
    std::wstring caption;
    std::wstring text;         // the static text (id 0xFFFF)
    std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, ... present in the box
    MessageIcon icon = MessageIcon::None;
};
// Reads the box. The icon is recognised by its pixels on the screen, compared with
// the system icons drawn here.
MessageBoxInfo ReadMessageBox(HWND box);
// Presses a button of the box (IDOK, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, ...).
bool AnswerMessageBox(HWND box, int button);
// True when the window is gone within the time.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = kWaitMs);

// ---- Screen -----------------------------------------------------------------------

// The whole screen (or the window's rectangle when given) as a 24-bit BMP file.
bool SaveScreenshot(const std::wstring& path, HWND window = nullptr);

// Handles the messages of the test's own windows (activation changes need it).
void PumpMessages();

// Waits in small steps until `condition` is true or the time is up; the test's own
// messages are handled meanwhile.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
}

// Text for failure messages.
std::string Narrow(const std::wstring& text);
// Letter case for comparing paths: Upper and Lower for any letter, UpperAscii for
// a-z only (as the command line hands the installation folder over).
std::wstring Upper(std::wstring text);
std::wstring Lower(std::wstring text);
std::wstring UpperAscii(std::wstring text);
// A language line used as a format: its first %s replaced by `argument`.
std::wstring FillIn(const std::wstring& format, const std::wstring& argument);

}  // namespace e2e
