/*
 * Asks the user to abort, retry or ignore for as long as a broadcast query is denied. The question
 * is built once before the loop, so every retry shows the same text. A registration that fails
 * returns 0, and the check is then skipped.
 */
#include "procedure/running_check.h"

#include "language/language_file.h"
#include "language/language_lines.h"
#include "system/instance_messages.h"

RunningCheckResult ConfirmApplicationNotRunning(ProcedureUi& ui, const LanguageTable& language,
                                                const std::wstring& shortVersionedTitle,
                                                const std::wstring& versionedTitle) {
    const UINT message = RegisterWindowMessageW(shortVersionedTitle.c_str());
    ProcedureMessage question;
    question.kind = MessageKind::RunningApplication;
    question.tone = MessageTone::Warning;
    question.line = language_line::kApplicationRunning;
    question.text = FormatLanguageLine(language.Line(question.line), versionedTitle + L" ");
    question.caption = language.Line(language_line::kUninstallCaption);
    while (message != 0 && BroadcastQueryDenied(message)) {
        if (const HWND owner = ui.OwnerWindow()) SetForegroundWindow(owner);
        const MessageAnswer answer = ui.ShowMessage(question);
        if (answer == MessageAnswer::Abort) return RunningCheckResult::Abort;
        // Ignore, NotShown or any answer but Retry ends the check with GoOn.
        if (answer != MessageAnswer::Retry) break;
    }
    return RunningCheckResult::GoOn;
}
