// The dialog's initialisation, step by step in the order the dialog depends on: the
// handshake must run before anything is shown, the command-line step before the
// enabled states, the language list before the texts.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "common/program_path.h"
#include "description/versioned_title.h"
#include "language/language_lines.h"
#include "language/language_list.h"
#include "language/language_loader.h"
#include "language/language_messages.h"
#include "language/remembered_language.h"
#include "procedure/exit_codes.h"
#include "system/instance_messages.h"
#include "ui/front_window.h"
#include "ui/dialog_scale_win.h"
#include "ui/resource.h"
#include "ui/setup_dialog.h"

namespace {

namespace line = language_line;

struct ControlText {
    int control;
    size_t line;
    const wchar_t* suffix;
};
const ControlText kControlTexts[] = {
    {IDC_HEADING, line::kHeading, L""},
    {IDC_SETUP_GROUP, line::kSetupGroup, L""},
    {IDC_SYSTEM_GROUP, line::kSystemGroup, L""},
    {IDC_PROCESSOR_LABEL, line::kProcessorLabel, L":"},
    {IDC_OPERATING_SYSTEM_LABEL, line::kOperatingSystemLabel, L":"},
    {IDC_SYSTEM_FOLDER_LABEL, line::kSystemFolderLabel, L":"},
    {IDC_INSTALL_FOLDER_LABEL, line::kInstallFolderLabel, L":"},
    {IDC_DESKTOP_ICONS, line::kDesktopIcons, L""},
    {IDC_START_AFTER_INSTALL, line::kStartAfterInstall, L""},
    {IDC_INSTALL, line::kInstallButton, L" ..."},
    {IDC_WEBSITE, line::kWebsiteButton, L" ..."},
    {IDC_EMAIL, line::kEmailButton, L" ..."},
    {IDC_CHANGE_FOLDER, line::kChangeFolderButton, L" ..."},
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
    // The instance handshake around the framework's initialisation: a running copy of the
    // same setup denies the query and comes to the front, and this copy ends. Then the
    // front timer.
    RegisterInstanceMessage(description_.GetSetupDialogTitle());
    ModalDialog::OnInitDialog();
    if (BroadcastQueryDenied(InstanceMessage())) {
        exitCode_ = kExitAlreadyRunning;
        End(EndCode::Finished);
        return TRUE;
    }
    StartFrontTimer(GetSafeHwnd());

    // Caption, both check boxes ticked, the versioned title, screenshot and publisher.
    SetCaption(description_.GetSetupDialogTitle());
    desktopIcons_ = 1;
    startAfterInstall_ = 1;
    versionedTitle_ = VersionedTitle(description_);
    SetItemText(IDC_APPLICATION_TITLE, versionedTitle_);
    ShowScreenshot();
    SetItemText(IDC_PUBLISHER_GROUP,
                LanguageText(line::kPublisher) + L": " + description_.GetPublisher());

    // The system folder and the default installation folder.
    if (ReadSystemFolder(systemInformation_)) {
        SetItemText(IDC_SYSTEM_FOLDER, systemInformation_.systemFolder);
    }
    SetItemText(IDC_INSTALL_FOLDER, setup_.folders.programFiles);

    // COM for the shell operations of the handlers; undone only when it was done here.
    com_ = ComInitialization::Begin();

    // The icons and the fonts.
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    CreateFonts();

    // The operating system and the processor.
    if (ReadOperatingSystemName(systemInformation_)) {
        SetItemText(IDC_OPERATING_SYSTEM, systemInformation_.operatingSystemName);
    }
    SetItemText(IDC_PROCESSOR, ReadProcessorText(systemInformation_));

    // The command-line step: an uninstall phase is requested by a message that runs
    // once the modal loop starts.
    fromTemp_ = commandLine_.fromTemp;
    installFolderText_ = commandLine_.installFolder;
    if (commandLine_.postUninstall) PostMessageW(GetSafeHwnd(), kUninstallRequestMessage, 0, 0);

    // Enabled states (they depend on the command-line step), the language list, the
    // texts in the chosen language, then the check boxes' values into the controls.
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
        EnableItem(IDC_INSTALL, true);
    } else {
        EnableItem(IDC_DESKTOP_ICONS, false);
        EnableItem(IDC_START_AFTER_INSTALL, false);
        desktopIcons_ = 0;
        startAfterInstall_ = 0;
    }
    if (fromTemp_) {
        for (const int control : {IDC_INSTALL, IDC_WEBSITE, IDC_EMAIL, IDC_DESKTOP_ICONS,
                                  IDC_START_AFTER_INSTALL, IDC_CHANGE_FOLDER}) {
            EnableItem(control, false);
        }
        desktopIcons_ = 0;
        startAfterInstall_ = 0;
        SendMessageW(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendMessageW(progressBar_, PBM_SETPOS, 100, 0);
    }
}

void SetupDialog::FillLanguageList() {
    const std::vector<std::wstring> names = FindLanguageNames(setup_.programFolder);
    const std::wstring remembered =
        registry_.ReadString(kRememberedLanguageKey, description_.GetLanguageRegKey());
    const size_t selected = SelectedLanguageIndex(names, remembered);
    for (size_t i = 0; i < names.size(); ++i) {
        const LRESULT index = SendMessageW(languageList_, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(names[i].c_str()));
        // Selected as it is added: the sorted list moves the selection with later entries.
        if (i == selected && index >= 0) {
            SendMessageW(languageList_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }
}

void SetupDialog::SetLanguageTexts() {
    for (const ControlText& text : kControlTexts) {
        SetItemText(text.control, LanguageText(text.line) + text.suffix);
    }
    SetItemText(IDC_PUBLISHER_GROUP,
                LanguageText(line::kPublisher) + L": " + description_.GetPublisher());
}
