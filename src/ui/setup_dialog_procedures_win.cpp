// The dialog as the front end of the install and uninstall procedures: the handlers
// that build a procedure's inputs, run it and end the dialog with its outcome, and the
// ProcedureUi through which the procedures reach the dialog.
#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "install/install_procedure.h"
#include "procedure/exit_codes.h"
#include "ui/framework/message_pump.h"
#include "ui/setup_dialog.h"
#include "uninstall/uninstall_procedure.h"

namespace {

// Set while a procedure runs, on every way out of it, an exception included.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

// The buttons that each kind of message offers, with the icon of its tone.
UINT MessageBoxStyle(const ProcedureMessage& message) {
    UINT style = MB_OK;
    switch (message.kind) {
        case MessageKind::RunningApplication:
            style = MB_ABORTRETRYIGNORE;
            break;
        case MessageKind::ReaderOffer:
            style = MB_YESNO;
            break;
        case MessageKind::Stop:
        case MessageKind::Notice:
        case MessageKind::ReportedFailure:
            break;
    }
    switch (message.tone) {
        case MessageTone::Plain:
            break;
        case MessageTone::Information:
            style |= MB_ICONINFORMATION;
            break;
        case MessageTone::Warning:
            style |= MB_ICONEXCLAMATION;
            break;
    }
    return style;
}

MessageAnswer AnswerOf(int button) {
    switch (button) {
        case IDOK:
            return MessageAnswer::Acknowledged;
        case IDABORT:
            return MessageAnswer::Abort;
        case IDRETRY:
            return MessageAnswer::Retry;
        case IDIGNORE:
            return MessageAnswer::Ignore;
        case IDYES:
            return MessageAnswer::Yes;
        case IDNO:
            return MessageAnswer::No;
        default:
            return MessageAnswer::NotShown;
    }
}

}  // namespace

void SetupDialog::OnInstall() {
    UpdateData(true);  // the check boxes as the user left them
    InstallChoices choices;
    choices.installFolder = chosenFolder_;
    choices.desktopIcons = desktopIcons_ == 1;
    choices.startAfterInstall = startAfterInstall_ == 1;
    InstallInputs inputs = InstallInputs::For(setup_, systemInformation_, choices);
    inputs.registry = registry_;

    ProcedureOutcome outcome;
    {
        const RunningFlag running(procedureRunning_);
        outcome = InstallProcedure(std::move(inputs), *this).Run();
    }
    // After Abort in the running check the user may try again.
    if (outcome.abortedAtRunningCheck) return;
    exitCode_ = ExitCodeOf(outcome);
    End(outcome.endCode);
}

LRESULT SetupDialog::OnUninstallRequest(WPARAM, LPARAM) {
    // The interactive copy shows its own progress: started as it is, not awaited.
    UninstallInputs inputs =
        UninstallInputs::For(setup_, fromTemp_, installFolderText_, SecondPhaseStart{});
    inputs.registry = registry_;

    ProcedureOutcome outcome;
    {
        const RunningFlag running(procedureRunning_);
        outcome = RunUninstall(std::move(inputs), *this);
    }
    // After Abort the first phase leaves the ordinary dialog to the user. The second
    // phase has its buttons and Cancel disabled, so only its own end code can end it.
    if (outcome.abortedAtRunningCheck && !fromTemp_) return 0;
    exitCode_ = ExitCodeOf(outcome);
    End(outcome.endCode);
    return 0;
}

MessageAnswer SetupDialog::ShowMessage(const ProcedureMessage& message) {
    return AnswerOf(ShowMessageBox(message.text, message.caption, MessageBoxStyle(message)));
}

void SetupDialog::SetProgressRange(std::uint16_t upper) {
    SendMessageW(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, upper));
}

void SetupDialog::SetProgressPosition(std::uint32_t position) {
    SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// The window keeps painting and answering the system while the procedure waits.
void SetupDialog::PaceDisplay(std::uint32_t milliseconds) {
    WaitHandlingMessages(GetSafeHwnd(), milliseconds);
}

void SetupDialog::WaitBeforeRetry(std::uint32_t milliseconds) {
    WaitHandlingMessages(GetSafeHwnd(), milliseconds);
}

void SetupDialog::KeepResponsive() {
    HandlePendingMessages(GetSafeHwnd());
}

void SetupDialog::SetBusy(bool busy) {
    if (busy) {
        busyCursor_.emplace();
    } else {
        busyCursor_.reset();
    }
}

HWND SetupDialog::OwnerWindow() const {
    return GetSafeHwnd();
}
