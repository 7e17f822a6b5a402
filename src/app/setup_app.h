// The application object: start-up with the dialog loop, and the loaded language.
// Windows only.
#pragma once

#include <string>

#include "language/language_table.h"
#include "ui/framework/win_app.h"

// End codes of a dialog run.
enum SetupEndCode : int {
    kEndUninstallDone = 0,  // second uninstall phase completed
    kEndFinished = 1,       // install/uninstall finished or stopped, second copy, no description
    kEndCancel = 2,
    kEndNewLanguage = 4,  // run a new dialog in the remembered language
};

class SetupApp : public WinApp {
public:
    // Loads the description, then runs dialogs until an end code other than 4.
    // Always false: the program ends when it returns.
    bool InitInstance() override;

    // Fills the language table from "Text - <language>.csv" next to the program.
    // Shows its own failure messages (none when memory runs out).
    bool LoadLanguage(const std::wstring& language);

    std::wstring GetProgramFolder() const;
    LanguageTable& GetLanguageTable() { return languageTable_; }
    // The process exit code: the end code of the last dialog run; 1 (as a refused or
    // failed run) when no dialog ran; -1 when the dialog could not be created.
    int GetLastEndCode() const { return lastEndCode_; }

private:
    LanguageTable languageTable_;
    int loadFailures_ = 0;  // language files that failed in this process; never reset
    int lastEndCode_ = kEndFinished;
};
