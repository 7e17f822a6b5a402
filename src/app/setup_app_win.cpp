#include "app/setup_app.h"

#include <cstdint>
#include <memory>
#include <string>

#include "app/program_folder.h"
#include "app/remembered_language.h"
#include "description/setup_description.h"
#include "language/language_loader.h"
#include "registry/registry_access.h"
#include "ui/setup_dialog.h"

namespace {
const wchar_t kDescriptionFailure[] = L"Error opening the setup ini file.\nTerminating the setup.";
const wchar_t kLanguageFileFailure[] = L"Error: Failed to load the language file.";
const wchar_t kMissingLinesFailure[] =
    L"Error: More than 100 text lines missing in language file, starting at line %d.";
}  // namespace

std::wstring SetupApp::GetProgramFolder() const {
    return ::GetProgramFolder();
}

bool SetupApp::LoadLanguage(const std::wstring& language) {
    uint32_t missingFrom = 0;
    switch (LoadLanguageFile(GetProgramFolder(), language, languageTable_, missingFrom)) {
        case LanguageLoadResult::Loaded:
            return true;
        case LanguageLoadResult::CannotOpen:
            AppMessageBox(kLanguageFileFailure, MB_OK | MB_ICONEXCLAMATION);
            return false;
        case LanguageLoadResult::TooManyMissing: {
            // %d of a line number beyond 32-bit signed range still shows as the C library
            // would print it: the value is formatted as a signed int.
            wchar_t text[160] = {};
            swprintf(text, sizeof text / sizeof text[0], kMissingLinesFailure,
                     static_cast<int>(missingFrom));
            AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        case LanguageLoadResult::OutOfMemory:
            return false;
    }
    return false;
}

bool SetupApp::InitInstance() {
    RegistryAccess registry;
    SetupDescription description;
    if (!description.Load()) {
        AppMessageBox(kDescriptionFailure, MB_OK | MB_ICONEXCLAMATION);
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

        auto dialog = std::make_unique<SetupDialog>();
        if (!LoadLanguage(language)) {
            registry.WriteString(kRememberedLanguageKey, valueName, kDefaultLanguage);
            ++loadFailures_;
            dialog.reset();
            if (loadFailures_ > 1) return false;
            continue;
        }

        dialog->SetLanguageTable(&languageTable_);
        const INT_PTR endCode = dialog->DoModal();
        dialog.reset();
        lastEndCode_ = static_cast<int>(endCode);
        if (endCode != kEndNewLanguage) return false;
    }
}
