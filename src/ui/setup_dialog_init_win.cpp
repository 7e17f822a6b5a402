// The dialog's initialisation, step by step in the order the dialog depends on: the
// handshake must run before anything is shown, the command-line step before the
// enabled states, the language list before the texts.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "app/command_line.h"
#include "app/instance_messages.h"
#include "app/program_folder.h"
#include "app/remembered_language.h"
#include "app/startup_messages.h"
#include "language/language_loader.h"
#include "ui/dialog_scale_win.h"
#include "ui/resource.h"
#include "ui/setup_dialog.h"

namespace {

// Language lines of the control texts.
constexpr size_t kLineEmailButton = 249;
constexpr size_t kLinePublisher = 318;
constexpr size_t kLineInstallButton = 356;
constexpr size_t kLineOperatingSystem = 357;
constexpr size_t kLineSystemFolder = 358;
constexpr size_t kLineProcessor = 359;
constexpr size_t kLineHeading = 360;
constexpr size_t kLineInstallFolder = 361;
constexpr size_t kLineSetupGroup = 363;
constexpr size_t kLineSystemGroup = 364;
constexpr size_t kLineWebsiteButton = 366;
constexpr size_t kLineDesktopIcons = 368;
constexpr size_t kLineStartAfterInstall = 369;
constexpr size_t kLineChangeFolder = 370;

struct ControlText {
    int control;
    size_t line;
    const wchar_t* suffix;
};
const ControlText kControlTexts[] = {
    {IDC_HEADING, kLineHeading, L""},
    {IDC_SETUP_GROUP, kLineSetupGroup, L""},
    {IDC_SYSTEM_GROUP, kLineSystemGroup, L""},
    {IDC_PROCESSOR_LABEL, kLineProcessor, L":"},
    {IDC_OPERATING_SYSTEM_LABEL, kLineOperatingSystem, L":"},
    {IDC_SYSTEM_FOLDER_LABEL, kLineSystemFolder, L":"},
    {IDC_INSTALL_FOLDER_LABEL, kLineInstallFolder, L":"},
    {IDC_DESKTOP_ICONS, kLineDesktopIcons, L""},
    {IDC_START_AFTER_INSTALL, kLineStartAfterInstall, L""},
    {IDC_INSTALL, kLineInstallButton, L" ..."},
    {IDC_WEBSITE, kLineWebsiteButton, L" ..."},
    {IDC_EMAIL, kLineEmailButton, L" ..."},
    {IDC_CHANGE_FOLDER, kLineChangeFolder, L" ..."},
};

// Controls that take the normal font, in this order.
const int kNormalFontControls[] = {
    IDC_LANGUAGES,
    IDC_HEADING,
    IDC_SETUP_GROUP,
    IDC_PUBLISHER_GROUP,
    IDC_SYSTEM_GROUP,
    IDC_PROCESSOR_LABEL,
    IDC_OPERATING_SYSTEM_LABEL,
    IDC_SYSTEM_FOLDER_LABEL,
    IDC_INSTALL_FOLDER_LABEL,
    IDC_PROCESSOR,
    IDC_OPERATING_SYSTEM,
    IDC_SYSTEM_FOLDER,
    IDC_INSTALL_FOLDER,
    IDC_DESKTOP_ICONS,
    IDC_START_AFTER_INSTALL,
    IDC_INSTALL,
    IDC_WEBSITE,
    IDC_EMAIL,
    IDC_CHANGE_FOLDER,
};

UniqueFont MakeFont(const wchar_t* face, LONG height, LONG weight) {
    LOGFONTW font = {};
    font.lfHeight = height;
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfWeight = weight;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    font.lfStrikeOut = FALSE;
    font.lfCharSet = 0;         // ANSI_CHARSET
    font.lfOutPrecision = 2;    // OUT_CHARACTER_PRECIS
    font.lfClipPrecision = 1;   // CLIP_CHARACTER_PRECIS
    font.lfQuality = 2;         // PROOF_QUALITY
    font.lfPitchAndFamily = 6;  // VARIABLE_PITCH (2) + 4, the value the layout was made with
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&font));
}
}  // namespace

BOOL SetupDialog::OnInitDialog() {
    // 1. The dialog's own description.
    if (!description_.Load()) {
        ShowMessageBox(kDescriptionFailedMessage, L"Setup", MB_OK | MB_ICONEXCLAMATION);
        EndDialog(1);
        return TRUE;
    }
    // 2. to 5. Handshake around the framework's initialisation, then the front timer.
    RegisterInstanceMessage(description_.GetSetupDialogTitle());
    ModalDialog::OnInitDialog();
    if (BroadcastQueryDenied(InstanceMessage())) {
        EndDialog(1);
        return TRUE;
    }
    StartFrontTimer(GetSafeHwnd());

    // 6. to 10.
    SetCaption(description_.GetSetupDialogTitle());
    desktopIcons_ = 1;
    startAfterInstall_ = 1;
    versionedTitle_ =
        description_.GetApplicationTitle() + L" V" + description_.GetApplicationVersionLong();
    SetDlgItemText(IDC_APPLICATION_TITLE, versionedTitle_);
    ShowScreenshot();
    SetDlgItemText(IDC_PUBLISHER_GROUP,
                   GetText(kLinePublisher) + L": " + description_.GetPublisher());

    // 11. and 12.
    if (ReadSystemFolder(systemInformation_)) {
        SetDlgItemText(IDC_SYSTEM_FOLDER, systemInformation_.systemFolder);
    }
    SetDlgItemText(IDC_INSTALL_FOLDER, description_.GetProgramFilesFolder());

    // 13. COM for the shell operations of the handlers; undone only when it was done here.
    comInitialised_ = CoInitialize(nullptr) == S_OK;

    // 14. and 15.
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    CreateFonts();

    // 16. and 17.
    if (ReadOperatingSystemName(systemInformation_)) {
        SetDlgItemText(IDC_OPERATING_SYSTEM, systemInformation_.operatingSystemName);
    }
    SetDlgItemText(IDC_PROCESSOR, ReadProcessorText(systemInformation_));

    // 18. The command-line step.
    const CommandLineOptions options = ParseCommandLine(GetCommandLineW());
    fromTemp_ = options.fromTemp;
    installFolderText_ = options.installFolder;
    if (options.postUninstall) PostMessageW(GetSafeHwnd(), kUninstallRequestMessage, 0, 0);

    // 19. to 23.
    SetEnabledStates();
    FillLanguageList();
    SetLanguageTexts();
    UpdateData(false);
    return TRUE;
}

// The heights are those of the layout at 96 DPI, grown with the dialog units at a
// higher resolution, so the texts keep their size relative to the controls.
void SetupDialog::CreateFonts() {
    titleFont_ = MakeFont(L"Times New Roman", ScaleWithDialogUnits(GetSafeHwnd(), 40), FW_BOLD);
    SendDlgItemMessageW(GetSafeHwnd(), IDC_APPLICATION_TITLE, WM_SETFONT,
                        reinterpret_cast<WPARAM>(titleFont_.get()), 1);
    normalFont_ =
        MakeFont(L"Microsoft Sans Serif", ScaleWithDialogUnits(GetSafeHwnd(), 14), FW_NORMAL);
    for (const int control : kNormalFontControls) {
        SendDlgItemMessageW(GetSafeHwnd(), control, WM_SETFONT,
                            reinterpret_cast<WPARAM>(normalFont_.get()), 1);
    }
}

void SetupDialog::SetEnabledStates() {
    if (!RunsFromInstalledCopy()) {
        EnableDlgItem(IDC_INSTALL, true);
    } else {
        EnableDlgItem(IDC_DESKTOP_ICONS, false);
        EnableDlgItem(IDC_START_AFTER_INSTALL, false);
        desktopIcons_ = 0;
        startAfterInstall_ = 0;
    }
    if (fromTemp_) {
        for (const int control : {IDC_INSTALL, IDC_WEBSITE, IDC_EMAIL, IDC_DESKTOP_ICONS,
                                  IDC_START_AFTER_INSTALL, IDC_CHANGE_FOLDER}) {
            EnableDlgItem(control, false);
        }
        desktopIcons_ = 0;
        startAfterInstall_ = 0;
        SendMessageW(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendMessageW(progressBar_, PBM_SETPOS, 100, 0);
    }
}

void SetupDialog::FillLanguageList() {
    languageNames_ = FindLanguageNames(GetProgramFolder());
    const std::wstring remembered =
        registry_.ReadString(kRememberedLanguageKey, description_.GetLanguageRegKey());
    for (const std::wstring& name : languageNames_) {
        const LRESULT index =
            SendMessageW(languageList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0 && name == remembered) {
            SendMessageW(languageList_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }
}

void SetupDialog::SetLanguageTexts() {
    for (const ControlText& text : kControlTexts) {
        SetDlgItemText(text.control, GetText(text.line) + text.suffix);
    }
    SetDlgItemText(IDC_PUBLISHER_GROUP,
                   GetText(kLinePublisher) + L": " + description_.GetPublisher());
}
