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

void SetupDialog::OnInstall() {
    UpdateData(true);  // the check boxes as the user left them
    InstallInputs inputs;
    inputs.description = description_;
    inputs.registry = registry_;
    inputs.system = systemInformation_;
    inputs.installFolder = description_.GetInstallFolder();  // the user's choice when there is one
    inputs.desktopIcons = desktopIcons_ == 1;
    inputs.startAfterInstall = startAfterInstall_ == 1;
    inputs.package = package_;

    procedureRunning_ = true;
    const ProcedureOutcome outcome = InstallProcedure(std::move(inputs), *this).Run();
    procedureRunning_ = false;
    // After Abort in the running check the user may try again.
    if (outcome.abortedAtRunningCheck) return;
    exitCode_ = ExitCodeOf(outcome);
    End(outcome.endCode);
}

LRESULT SetupDialog::OnUninstallRequest(WPARAM, LPARAM) {
    UninstallInputs inputs;
    inputs.description = description_;
    inputs.registry = registry_;
    inputs.fromTemp = fromTemp_;
    inputs.installFolder = installFolderText_;
    inputs.package = package_;

    procedureRunning_ = true;
    const ProcedureOutcome outcome = RunUninstall(std::move(inputs), *this);
    procedureRunning_ = false;
    // After Abort the first phase leaves the ordinary dialog to the user. The second
    // phase has its buttons and Cancel disabled, so only its own end code can end it.
    if (outcome.abortedAtRunningCheck && !fromTemp_) return 0;
    exitCode_ = ExitCodeOf(outcome);
    End(outcome.endCode);
    return 0;
}

int SetupDialog::ShowMessage(const ProcedureMessage& message) {
    return ShowMessageBox(message.text, message.caption, message.style);
}

void SetupDialog::SetProgressRange(std::uint16_t upper) {
    SendMessageW(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, upper));
}

void SetupDialog::SetProgressPosition(std::uint32_t position) {
    SendMessageW(progressBar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// The window keeps painting and answering the system while the procedure waits.
void SetupDialog::Wait(std::uint32_t milliseconds) {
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

const std::wstring& SetupDialog::LanguageText(std::size_t line) const {
    return languageTable_.Line(line);
}
