// The application object of the dialog run: the dialog loop over the loaded setup.
// Windows only.
#pragma once

#include "app/start_up.h"
#include "common/background_call.h"
#include "procedure/end_code.h"
#include "ui/framework/win_app.h"

class SetupApp : public WinApp {
public:
    // `controlsLoad` loads the dialog's controls meanwhile; no window is made before it
    // has ended.
    SetupApp(const StartUp& start, BackgroundCall& controlsLoad)
        : start_(start), controlsLoad_(controlsLoad) {}

    // Loads the setup, then runs dialogs until an end code other than
    // EndCode::NewLanguage. Always false: the program ends when it returns.
    bool InitInstance() override;

    // The process exit code (procedure/exit_codes.h): the outcome of the last dialog
    // run, or why no dialog ran.
    int GetExitCode() const { return exitCode_; }

private:
    // Fills the setup's language table; shows its own failure messages (none when memory
    // runs out).
    bool LoadLanguage(const std::wstring& language);

    const StartUp& start_;
    BackgroundCall& controlsLoad_;
    LoadedSetup setup_;
    int loadFailures_ = 0;  // language files that failed in this process; never reset
    int exitCode_ = 0;
};
