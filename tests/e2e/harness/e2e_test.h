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

// Deletes HKCU\Software\Varore's Projects and the example's uninstall key before and
// after each test; ends a started Setup.exe that is still running.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts Setup.exe of the copy with the arguments, in `workingFolder` (empty: the
    // copy's folder); fails the test when it cannot.
    void Start(Process& process, const PackageCopy& copy, const std::wstring& arguments = L"",
               const std::wstring& workingFolder = L"");
    // The setup dialog of the process, or a test failure after the bounded wait.
    HWND Dialog(const Process& process);
    // The process's exit code, or a test failure when it does not end in time.
    DWORD ExitCode(Process& process);
    // Waits for the next message box of the process (other than `except`), reads it once
    // it answers, checks it against `expected`, then presses `answer` and waits until the
    // box is gone (kLeaveOpen: left open). The box; null, with a failure, when none came.
    HWND ExpectMessageBox(DWORD processId, HWND except, const ExpectedBox& expected,
                          int answer = IDOK);

    static void ResetState();
    // The Program Files folder as the platform names it for this (32-bit) program.
    static std::wstring ProgramFilesFolder();
    std::wstring RememberedLanguage() const;
};

}  // namespace e2e
