/*
 * Runs the dialog front end: loads the setup, waits for the controls, then loops, loading the
 * language remembered under the description's registry value and showing the dialog until its end
 * code is not NewLanguage. A failing language file resets the remembered value to the default and
 * is retried once.
 */
#include "app/setup_app.h"

#include <memory>
#include <string>

#include "language/language_messages.h"
#include "language/remembered_language.h"
#include "procedure/exit_codes.h"
#include "registry/registry_access.h"
#include "ui/setup_dialog.h"

bool SetupApp::LoadLanguage(const std::wstring& language) {
    std::wstring failure;
    if (LoadSetupLanguage(setup_, language, failure)) return true;
    if (!failure.empty()) AppMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool SetupApp::InitInstance() {
    RegistryAccess registry;
    // A package whose list is missing, broken or signed by another key is not read at all.
    const bool loaded = LoadSetup(start_, setup_);
    // Waited for even when loading failed, so the message box below is made only after the
    // controls have loaded.
    controlsLoad_.Wait();
    if (!loaded) {
        AppMessageBox(kDescriptionFailedMessage, MB_OK | MB_ICONEXCLAMATION);
        exitCode_ = kExitDescriptionUnreadable;
        return false;
    }

    loadFailures_ = 0;
    for (;;) {
        const std::wstring valueName = setup_.description.GetLanguageRegKey();
        std::wstring language = registry.ReadString(kRememberedLanguageKey, valueName);
        if (language.empty()) {
            language = kDefaultLanguage;
            registry.WriteString(kRememberedLanguageKey, valueName, language);  // result not used
        }

        // Example: the remembered file fails, so the default is written and loadFailures_ becomes
        // 1 and the loop retries with the default; if that fails too, loadFailures_ becomes 2 and
        // the run ends.
        if (!LoadLanguage(language)) {
            registry.WriteString(kRememberedLanguageKey, valueName, kDefaultLanguage);
            ++loadFailures_;
            if (loadFailures_ > 1) {
                exitCode_ = kExitLanguageFileFailed;
                return false;
            }
            continue;
        }

        auto dialog = std::make_unique<SetupDialog>(setup_, start_.dialogOptions);
        const INT_PTR endCode = dialog->DoModal();
        // DoModal returns -1 when the dialog could not be made; otherwise the dialog reports the
        // outcome.
        exitCode_ = endCode == -1 ? kExitNoDialog : dialog->GetExitCode();
        dialog.reset();
        if (endCode != ToInt(EndCode::NewLanguage)) return false;
    }
}
