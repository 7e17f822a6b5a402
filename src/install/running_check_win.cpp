#include "install/running_check.h"

#include "app/instance_messages.h"
#include "language/language_file.h"

namespace {
constexpr size_t kLineApplicationRunning = 320;
constexpr size_t kLineRunningCaption = 321;
}  // namespace

RunningCheckResult ConfirmApplicationNotRunning(HWND dialog, const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle,
                                                const LanguageTable& lines) {
    const UINT message = RegisterWindowMessageW(shortVersionedTitle.c_str());
    while (message != 0 && BroadcastQueryDenied(message)) {
        SetForegroundWindow(dialog);
        const std::wstring text =
            FormatLanguageLine(lines.Line(kLineApplicationRunning), versionedTitle + L" ");
        const int answer = MessageBoxW(dialog, text.c_str(), lines.Line(kLineRunningCaption).c_str(),
                                       MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
        if (answer == IDABORT) return RunningCheckResult::Abort;
        if (answer != IDRETRY) break;
    }
    return RunningCheckResult::GoOn;
}
