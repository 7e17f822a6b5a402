// GoogleTest helpers for the end-to-end tests: a fixture that starts every test from a
// known state, and assertions over the harness's bounded waits.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/example_package.h"
#include "harness/harness.h"

namespace e2e {

// What a message box is to show. The text is always checked; the caption, the icon and
// the buttons (in the box's order) when given.
struct ExpectedBox {
    std::wstring text;
    std::optional<std::wstring> caption = std::nullopt;
    std::optional<MessageIcon> icon = std::nullopt;
    std::vector<int> buttons = {};  // empty: not checked
};
// ExpectMessageBox's answer that leaves the box open.
inline constexpr int kLeaveOpen = 0;

// How a test sets the dialog's two check boxes before it presses Install.
struct InstallBoxes {
    bool desktopIcons = true;
    bool startAfterInstall = true;
};

// Every end-to-end test starts from a known state and runs in a sandbox:
//  - HKCU\Software\Varore's Projects and the example's uninstall key deleted, before
//    and after;
//  - the user's Desktop and Documents folders redirected into the sandbox folder: Wine
//    links both to the Unix home folder, which every prefix on the machine shares;
//  - COM initialised on the test's thread (shortcuts are read through the shell);
//  - the example's installation folder and program group removed, before and after;
//  - a started Setup.exe that still runs is ended.
class SetupTest : public ::testing::Test {
protected:
    // The redirection is made here, before a derived fixture's own, so that both are
    // undone in the reverse order.
    SetupTest();
    void SetUp() override;
    void TearDown() override;

    // Starts Setup.exe of the copy with the arguments, in `workingFolder` (empty: the
    // copy's folder); fails the test when it cannot.
    void Start(Process& process, const PackageCopy& copy, const std::wstring& arguments = L"",
               const std::wstring& workingFolder = L"");
    // The setup dialog of the process, or a test failure after the bounded wait.
    HWND Dialog(const Process& process);
    // The process's exit code, or a test failure when it does not end in time.
    DWORD ExitCode(Process& process, DWORD timeoutMs = kWaitMs);
    // Waits for the next message box of the process (other than `except`), reads it once
    // it answers, checks it against `expected`, then presses `answer` and waits until the
    // box is gone (kLeaveOpen: left open). The box; null, with a failure, when none came.
    HWND ExpectMessageBox(DWORD processId, HWND except, const ExpectedBox& expected,
                          int answer = IDOK, DWORD timeoutMs = kWaitMs);

    // Install through the dialog, as a person does it: waits until Install may be
    // pressed, sets the check boxes as given (left as shown without them) and presses
    // Install. Failures are the test's.
    void PressInstall(HWND dialog, const InstallBoxes* boxes = nullptr);
    // Starts the copy's Setup.exe (in `workingFolder` when given) and presses Install as
    // above. The dialog; null, with a failure, when none came.
    HWND StartAndInstall(Process& setup, const PackageCopy& copy,
                         const InstallBoxes* boxes = nullptr,
                         const std::wstring& workingFolder = L"");
    // The whole install of the copy through the dialog: every message answered as a
    // person who wants no reader would (No where it offers No, else OK). The exit code.
    DWORD InstallAsAPerson(const PackageCopy& copy, const InstallBoxes& boxes);
    // The install of the copy as an administrator deploys it ("-silent"): the same
    // installation without the dialog's pacing. The exit code.
    DWORD InstallUnattended(const PackageCopy& copy);

    static void ResetState();
    // The Program Files folder as the platform names it for this (32-bit) program.
    static std::wstring ProgramFilesFolder();
    std::wstring RememberedLanguage() const;
    // The English language lines of the package (default: the example's), line n at
    // index n, with room up to the last line the program uses.
    static std::vector<std::wstring> EnglishLines(const std::wstring& packageFolder = L"");

    // The sandbox and the example's places.
    const std::wstring sandbox_;     // the test's own folder, removed before and after
    const std::wstring desktop_;     // the user's desktop folder, in the sandbox
    const std::wstring documents_;   // the user's documents folder, in the sandbox
    const std::wstring dataFolder_;  // where the example's data file goes
    std::wstring programs_;          // the Start menu's Programs folder
    std::wstring programGroup_;      // the example's program group in it
    std::wstring installFolder_;     // the example's installation folder (Program Files)
    std::wstring pendingFolder_;     // where an install keeps its record while it runs
    // Further redirections of a test go here too; all are undone after the test.
    ScopedShellFolders shellFolders_;

private:
    void RemoveLeftovers();
    bool com_ = false;
};

}  // namespace e2e
