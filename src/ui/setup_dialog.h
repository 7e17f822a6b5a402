// The setup dialog: the program's one window (dialog resource 102), one object per
// modal run. Windows only.
//
// Files: setup_dialog_win.cpp (construction, message table, end, painting, timer,
// handshake answer, language change), setup_dialog_init_win.cpp (OnInitDialog),
// setup_dialog_screenshot_win.cpp (the centred screenshot). The handlers of the
// buttons live with their procedures: install/install_procedure_win.cpp (OnInstall),
// uninstall/uninstall_procedure_win.cpp (OnUninstallRequest), ui/support_links_win.cpp
// (OnWebsite, OnEmail, OnChangeFolder).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/win_handles.h"
#include "description/setup_description.h"
#include "language/language_table.h"
#include "registry/registry_access.h"
#include "ui/framework/modal_dialog.h"
#include "ui/system_information.h"

class SetupDialog : public ModalDialog {
public:
    explicit SetupDialog(HWND parent = nullptr);
    ~SetupDialog() override;

    // Start-up hands over the application's table before the modal run.
    void SetLanguageTable(const LanguageTable* table) { languageTable_ = table; }

    // The text of language line n (empty beyond the table's end).
    const std::wstring& GetText(size_t line) const;

    // Values of the check boxes 1012 and 1013, 0 or 1. Read UpdateData(true) first to
    // take what the user ticked.
    int GetDesktopIconsValue() const { return desktopIcons_; }
    int GetStartAfterInstallValue() const { return startAfterInstall_; }
    HWND GetProgressBar() const { return progressBar_; }
    HWND GetLanguageList() const { return languageList_; }
    HWND GetPictureControl() const { return picture_; }

    SystemInformation& GetSystemInformation() { return systemInformation_; }
    SetupDescription& GetSetupDescription() { return description_; }
    const RegistryAccess& GetRegistryAccess() const { return registry_; }

    // "Application title" + " V" + "Application version long", shown in control 1001.
    const std::wstring& GetVersionedTitle() const { return versionedTitle_; }
    // "Application title" + " V" + "Application version short": the running-check message.
    std::wstring GetShortVersionedTitle() const;

    // Set by the command-line step: the second uninstall phase and its folder
    // (upper case, no trailing backslash).
    bool IsFromTemp() const { return fromTemp_; }
    const std::wstring& GetInstallationFolderText() const { return installFolderText_; }
    const std::vector<std::wstring>& GetLanguageNames() const { return languageNames_; }

    // True when the running program is the installed setup program: "Install Folder",
    // "\" and "Setup Filename" equal the program's path, ASCII letters compared
    // without case.
    bool RunsFromInstalledCopy() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange& exchange) override;
    void OnCancel() override;
    void OnDestroy() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Message handlers.
    bool OnPaint();  // false: the default painting
    HICON OnQueryDragIcon() const { return icon_; }
    void OnTimer(UINT_PTR timer);
    LRESULT OnSetupInstanceQuery(WPARAM wParam, LPARAM lParam);
    void OnLanguageSelChange();
    void OnInstall();                                          // install/
    LRESULT OnUninstallRequest(WPARAM wParam, LPARAM lParam);  // uninstall/
    void OnWebsite();                                          // ui/support_links_win.cpp
    void OnEmail();
    void OnChangeFolder();

    // Steps of the initialisation.
    void ShowScreenshot();
    void CreateFonts();
    void SetEnabledStates();
    void FillLanguageList();
    void SetLanguageTexts();

    // Attached by the data exchange.
    HWND languageList_ = nullptr;
    HWND progressBar_ = nullptr;
    HWND picture_ = nullptr;

    int desktopIcons_ = 0;
    int startAfterInstall_ = 0;
    std::vector<std::wstring> languageNames_;
    HICON icon_ = nullptr;  // a shared resource icon: not destroyed
    UniqueFont titleFont_;
    UniqueFont normalFont_;
    UniqueBitmap screenshot_;  // outlives the picture control, which only shows it
    SystemInformation systemInformation_;
    std::wstring installFolderText_;
    bool fromTemp_ = false;
    bool comInitialised_ = false;
    RegistryAccess registry_;
    SetupDescription description_;
    std::wstring versionedTitle_;
    const LanguageTable* languageTable_ = nullptr;
};
