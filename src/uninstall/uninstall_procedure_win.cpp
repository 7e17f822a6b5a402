// The uninstall procedure: the handler of the uninstall request (WM_USER+1).
#include "install/running_check.h"
#include "ui/setup_dialog.h"
#include "uninstall/uninstall_phases.h"

LRESULT SetupDialog::OnUninstallRequest(WPARAM, LPARAM) {
    static const LanguageTable noLines;
    const LanguageTable& lines = languageTable_ ? *languageTable_ : noLines;
    if (ConfirmApplicationNotRunning(GetSafeHwnd(), GetShortVersionedTitle(), versionedTitle_,
                                     lines) == RunningCheckResult::Abort) {
        // The first phase leaves the ordinary dialog to the user. The second phase has its
        // buttons and Cancel disabled, so only its own end code can end the program.
        if (fromTemp_) EndDialog(1);
        return 0;
    }
    if (fromTemp_) {
        RunRemovalPhase(*this);
    } else {
        RunHandOverPhase(*this);
    }
    return 0;
}
