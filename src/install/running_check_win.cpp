/*
 * Before install or uninstall goes on, checks that the installed application is not running: a
 * message registered under the short versioned title is broadcast, and a running copy denies it.
 * The overload taking the language table only fetches the question and caption lines and hands
 * them to the overload taking texts, which asks Abort / Retry / Ignore until no one denies or the
 * user chooses.
 */
#include "install/running_check.h"

#include "app/instance_messages.h"
#include "language/language_file.h"

namespace {
constexpr size_t kLineApplicationRunning = 320;
constexpr size_t kLineRunningCaption = 321;
}  // namespace

RunningCheckResult ConfirmApplicationNotRunning(HWND dialog,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle,
                                                const LanguageTable& lines) {
    return ConfirmApplicationNotRunning(dialog, shortVersionedTitle, versionedTitle,
                                        lines.Line(kLineApplicationRunning),
                                        lines.Line(kLineRunningCaption));
}

RunningCheckResult ConfirmApplicationNotRunning(HWND dialog,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle,
                                                const std::wstring& questionFormat,
                                                const std::wstring& caption) {
    // The same name yields the same message number in every process, so one registration serves
    // each retry; a failed registration gives 0, which skips the loop and goes on.
    const UINT message = RegisterWindowMessageW(shortVersionedTitle.c_str());
    // Formatted once, before the loop: the versioned title and a blank fill the first "%s".
    const std::wstring text = FormatLanguageLine(questionFormat, versionedTitle + L" ");
    while (message != 0 && BroadcastQueryDenied(message)) {
        SetForegroundWindow(dialog);
        const int answer = MessageBoxW(dialog, text.c_str(), caption.c_str(),
                                       MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
        if (answer == IDABORT) return RunningCheckResult::Abort;
        // Ignore, or any other answer such as the 0 of a failed message box, leaves the loop and
        // goes on.
        if (answer != IDRETRY) break;
    }
    return RunningCheckResult::GoOn;
}
