#include "ui/setup_dialog.h"

#include <vector>

#include "common/program_path.h"
#include "common/text.h"
#include "language/remembered_language.h"
#include "system/instance_messages.h"
#include "ui/front_window.h"
#include "ui/resource.h"

SetupDialog::SetupDialog(const LoadedSetup& setup, const CommandLineOptions& commandLine)
    : ModalDialog(IDD_SETUP_DIALOG),
      icon_(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SETUP))),
      setup_(setup),
      description_(setup.description),
      package_(setup.package),
      commandLine_(commandLine) {}

SetupDialog::~SetupDialog() = default;

bool SetupDialog::RunsFromInstalledCopy() const {
    // A path cut at the limit is compared as far as it goes: it cannot be equal then.
    const std::wstring running = GetProgramPath(CutProgramPath::KeepCut);
    const std::wstring installed =
        description_.GetInstallFolder() + L"\\" + description_.GetSetupFilename();
    return ToUpperAscii(installed) == ToUpperAscii(running);
}

void SetupDialog::DoDataExchange(DataExchange& exchange) {
    ModalDialog::DoDataExchange(exchange);
    exchange.Control(IDC_LANGUAGES, languageList_);
    exchange.Control(IDC_PROGRESS, progressBar_);
    exchange.Control(IDC_SCREENSHOT, picture_);
    exchange.CheckBox(IDC_DESKTOP_ICONS, desktopIcons_);
    exchange.CheckBox(IDC_START_AFTER_INSTALL, startAfterInstall_);
}

// The dialog's own messages; clicks, notifications and timers reach their handlers
// through the framework.
bool SetupDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // While a procedure works, its waits handle the dialog's messages: a command that
    // reaches the dialog then (a posted click or language change, the close box, another
    // uninstall request) would start a second action in the middle of the first, so it
    // is dropped.
    if (procedureRunning_ &&
        (message == WM_COMMAND || message == kUninstallRequestMessage ||
         (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE))) {
        result = 0;
        return true;
    }
    switch (message) {
        case WM_PAINT:
            return OnPaint();
        case WM_QUERYDRAGICON:
            result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
            return true;
        case kUninstallRequestMessage:
            result = OnUninstallRequest(wParam, lParam);
            return true;
        default:
            // The instance message is a number known only at run time.
            if (message != 0 && message == InstanceMessage()) {
                result = OnSetupInstanceQuery(wParam, lParam);
                return true;
            }
            return ModalDialog::HandleMessage(message, wParam, lParam, result);
    }
}

bool SetupDialog::OnButtonClicked(int buttonId) {
    switch (buttonId) {
        case IDC_INSTALL:
            OnInstall();
            return true;
        case IDC_WEBSITE:
            OnWebsite();
            return true;
        case IDC_EMAIL:
            OnEmail();
            return true;
        case IDC_CHANGE_FOLDER:
            OnChangeFolder();
            return true;
        default:
            return ModalDialog::OnButtonClicked(buttonId);
    }
}

bool SetupDialog::OnCommand(int notification, int itemId) {
    if (itemId == IDC_LANGUAGES && notification == LBN_SELCHANGE) {
        OnLanguageSelChange();
        return true;
    }
    return ModalDialog::OnCommand(notification, itemId);
}

void SetupDialog::OnCancel() {
    // The second uninstall phase ends only through its procedure's end code.
    if (fromTemp_) return;
    End(EndCode::Cancel);
}

void SetupDialog::OnDestroy() {
    ModalDialog::OnDestroy();
    titleFont_.reset();
    normalFont_.reset();
    com_.Reset();
}

bool SetupDialog::OnPaint() {
    if (!IsIconic(GetSafeHwnd())) return false;
    PAINTSTRUCT paint = {};
    const HDC dc = BeginPaint(GetSafeHwnd(), &paint);
    SendMessageW(GetSafeHwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client = {};
    GetClientRect(GetSafeHwnd(), &client);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(GetSafeHwnd(), &paint);
    return true;
}

bool SetupDialog::OnTimer(UINT_PTR timerId) {
    if (timerId == kFrontTimerId) BringToFront(GetSafeHwnd());
    return false;  // every timer message goes on to the default handling
}

LRESULT SetupDialog::OnSetupInstanceQuery(WPARAM, LPARAM) {
    return AnswerInstanceQuery(GetSafeHwnd());
}

void SetupDialog::OnLanguageSelChange() {
    const LRESULT index = SendMessageW(languageList_, LB_GETCURSEL, 0, 0);
    std::wstring language;
    if (index != LB_ERR) {
        const LRESULT length =
            SendMessageW(languageList_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length != LB_ERR) {
            std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(languageList_, LB_GETTEXT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text.data()));
            language = text.data();
        }
    }
    // The write's result does not matter: the dialog restarts either way.
    registry_.WriteString(kRememberedLanguageKey, description_.GetLanguageRegKey(), language);
    End(EndCode::NewLanguage);
}
