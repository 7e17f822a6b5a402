#include "procedure/running_check.h"

#include "language/language_file.h"
#include "language/language_lines.h"
#include "system/instance_messages.h"

RunningCheckResult ConfirmApplicationNotRunning(ProcedureUi& ui,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle) {
    const UINT message = RegisterWindowMessageW(shortVersionedTitle.c_str());
    ProcedureMessage question;
    question.line = language_line::kApplicationRunning;
    question.text = FormatLanguageLine(ui.LanguageText(question.line), versionedTitle + L" ");
    question.caption = ui.LanguageText(language_line::kUninstallCaption);
    question.style = MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION;
    while (message != 0 && BroadcastQueryDenied(message)) {
        if (const HWND owner = ui.OwnerWindow()) SetForegroundWindow(owner);
        const int answer = ui.ShowMessage(question);
        if (answer == IDABORT) return RunningCheckResult::Abort;
        if (answer != IDRETRY) break;
    }
    return RunningCheckResult::GoOn;
}
