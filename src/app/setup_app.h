// The application object: start-up with the dialog loop, and the loaded language.
// Windows only.
#pragma once

#include <string>

#include "language/language_table.h"
#include "package/signed_package.h"
#include "procedure/end_code.h"
#include "ui/framework/win_app.h"

class SetupApp : public WinApp {
public:
    // Loads the description, then runs dialogs until an end code other than
    // EndCode::NewLanguage. Always false: the program ends when it returns.
    bool InitInstance() override;

    // The process exit code (procedure/exit_codes.h): the outcome of the last dialog
    // run, or why no dialog ran.
    int GetExitCode() const { return exitCode_; }

private:
    // Fills the language table from "Text - <language>.csv" next to the program.
    // Shows its own failure messages (none when memory runs out).
    bool LoadLanguage(const std::wstring& language);

    SignedPackage package_;  // off unless the program carries a verification key
    LanguageTable languageTable_;
    int loadFailures_ = 0;  // language files that failed in this process; never reset
    int exitCode_ = 0;
};
