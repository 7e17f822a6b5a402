// The setup dialog: the program's one window (IDD_SETUP_DIALOG), one object per modal
// run, and the interactive front end of the install and uninstall procedures.
// Windows only.
//
// Files: setup_dialog_win.cpp (construction, message table, end, painting, timer,
// handshake answer, language change), setup_dialog_init_win.cpp (OnInitDialog),
// setup_dialog_screenshot_win.cpp (the centred screenshot),
// setup_dialog_procedures_win.cpp (OnInstall, OnUninstallRequest and the ProcedureUi
// the procedures talk through), support_links_win.cpp (OnWebsite, OnEmail,
// OnChangeFolder).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/win_handles.h"
#include "description/setup_description.h"
#include "package/signed_package.h"
#include "procedure/end_code.h"
#include "procedure/exit_codes.h"
#include "procedure/loaded_setup.h"
#include "procedure/procedure_ui.h"
#include "registry/registry_access.h"
#include "system/command_line.h"
#include "system/system_information.h"
#include "ui/framework/modal_dialog.h"
#include "ui/framework/wait_cursor.h"

class SetupDialog : public ModalDialog, private ProcedureUi {
public:
    // The loaded setup (package, description, language) and the command line as the
    // start-up read them; the setup outlives the dialog.
    SetupDialog(const LoadedSetup& setup, const CommandLineOptions& commandLine);
    ~SetupDialog() override;

    // The process's exit code for this run: the outcome of the procedure that ended it,
    // kExitCancelled when it was closed without one.
    int GetExitCode() const { return exitCode_; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange& exchange) override;
    void OnCancel() override;
    void OnDestroy() override;
    bool OnButtonClicked(int buttonId) override;
    bool OnCommand(int notification, int itemId) override;
    bool OnTimer(UINT_PTR timerId) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // ProcedureUi: what the procedures see of the dialog.
    MessageAnswer ShowMessage(const ProcedureMessage& message) override;
    void SetProgressRange(std::uint16_t upper) override;
    void SetProgressPosition(std::uint32_t position) override;
    void PaceDisplay(std::uint32_t milliseconds) override;
    void WaitBeforeRetry(std::uint32_t milliseconds) override;
    void SetBusy(bool busy) override;
    HWND OwnerWindow() const override;
    void KeepResponsive() override;

    // The text of a language line of the loaded language.
    const std::wstring& LanguageText(std::size_t line) const { return setup_.language.Line(line); }

    void End(EndCode code) const { EndDialog(ToInt(code)); }

    // Message handlers.
    bool OnPaint();  // false: the default painting
    HICON OnQueryDragIcon() const { return icon_; }
    LRESULT OnSetupInstanceQuery(WPARAM wParam, LPARAM lParam);
    void OnLanguageSelChange();
    void OnInstall();                                          // setup_dialog_procedures_win.cpp
    LRESULT OnUninstallRequest(WPARAM wParam, LPARAM lParam);  // setup_dialog_procedures_win.cpp
    void OnWebsite();                                          // support_links_win.cpp
    void OnEmail();
    void OnChangeFolder();

    // Steps of the initialisation.
    void ShowScreenshot();
    void CreateFonts();
    void SetEnabledStates();
    void FillLanguageList();
    void SetLanguageTexts();

    // True when the running program is the installed setup program: "Install Folder",
    // "\" and "Setup Filename" equal the program's path, ASCII letters compared
    // without case.
    bool RunsFromInstalledCopy() const;

    // Attached by the data exchange.
    HWND languageList_ = nullptr;
    HWND progressBar_ = nullptr;
    HWND picture_ = nullptr;

    int desktopIcons_ = 0;       // IDC_DESKTOP_ICONS: 0 or 1
    int startAfterInstall_ = 0;  // IDC_START_AFTER_INSTALL: 0 or 1
    HICON icon_ = nullptr;       // a shared resource icon: not destroyed
    UniqueFont titleFont_;
    UniqueFont normalFont_;
    UniqueBitmap screenshot_;  // outlives the picture control, which only shows it
    SystemInformation systemInformation_;
    const LoadedSetup& setup_;
    const SetupDescription& description_;  // the setup's
    const SignedPackage& package_;         // the setup's
    const CommandLineOptions commandLine_;
    std::wstring installFolderText_;  // from "-InstallFolder=": upper case, no trailing backslash
    bool fromTemp_ = false;           // "-UninstallFromTemp": the second uninstall phase
    std::wstring chosenFolder_;       // from "Change installation folder"; empty: the description's
    ComInitialization com_;           // for the shell operations of the handlers
    std::optional<WaitCursor> busyCursor_;
    bool procedureRunning_ = false;  // its waits handle messages: commands are dropped then
    int exitCode_ = kExitCancelled;
    RegistryAccess registry_;
    std::wstring versionedTitle_;
};
