#include "app/setup_app.h"

#include <cstdint>
#include <memory>
#include <string>

#include "app/program_package.h"
#include "common/program_path.h"
#include "description/setup_description.h"
#include "language/language_loader.h"
#include "language/language_messages.h"
#include "language/remembered_language.h"
#include "package/signed_package.h"
#include "procedure/end_code.h"
#include "procedure/exit_codes.h"
#include "registry/registry_access.h"
#include "ui/setup_dialog.h"

bool SetupApp::LoadLanguage(const std::wstring& language) {
    uint32_t missingFrom = 0;
    switch (LoadLanguageFile(GetProgramFolder(), language, package_, languageTable_, missingFrom)) {
        case LanguageLoadResult::Loaded:
            return true;
        case LanguageLoadResult::CannotOpen:
            AppMessageBox(kLanguageFileFailedMessage, MB_OK | MB_ICONEXCLAMATION);
            return false;
        case LanguageLoadResult::TooManyMissing:
            AppMessageBox(MissingLinesMessage(missingFrom), MB_OK | MB_ICONEXCLAMATION);
            return false;
        case LanguageLoadResult::OutOfMemory:
            return false;
    }
    return false;
}

bool SetupApp::InitInstance() {
    RegistryAccess registry;
    SetupDescription description;
    // Without its own folder the program reads nothing at all; with it, relative paths
    // resolve there in every mode. A package whose list is missing, broken or signed by
    // another key is not read at all.
    if (!EnterProgramFolder() || !LoadProgramPackage(package_) || !description.Load(package_)) {
        AppMessageBox(kDescriptionFailedMessage, MB_OK | MB_ICONEXCLAMATION);
        exitCode_ = kExitDescriptionUnreadable;
        return false;
    }

    loadFailures_ = 0;
    for (;;) {
        const std::wstring valueName = description.GetLanguageRegKey();
        std::wstring language = registry.ReadString(kRememberedLanguageKey, valueName);
        if (language.empty()) {
            language = kDefaultLanguage;
            registry.WriteString(kRememberedLanguageKey, valueName, language);  // result not used
        }

        if (!LoadLanguage(language)) {
            registry.WriteString(kRememberedLanguageKey, valueName, kDefaultLanguage);
            ++loadFailures_;
            if (loadFailures_ > 1) {
                exitCode_ = kExitLanguageFileFailed;
                return false;
            }
            continue;
        }

        auto dialog = std::make_unique<SetupDialog>(languageTable_, package_);
        const INT_PTR endCode = dialog->DoModal();
        exitCode_ = endCode == -1 ? kExitNoDialog : dialog->GetExitCode();
        dialog.reset();
        if (endCode != ToInt(EndCode::NewLanguage)) return false;
    }
}
