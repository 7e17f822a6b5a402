// The lines of a language file that the setup program shows, and where: the setup's own
// table of line numbers (language/language_lines.h) with what the packer says of each.
#pragma once

#include <cstddef>
#include <iterator>

#include "language/language_lines.h"

// One row of the packer's table of setup language lines. `number` is the index CheckUsedLines
// passes to table.Line and LineOfEntry, and is taken from the language_line constants so it names
// the text the setup shows. `use` goes into each finding as "line N (use)". When `format` is true,
// CheckUsedLines demands exactly one %s in the text, so none or two give an error. When it is
// false, the %s count is not checked at all, and only a missing or empty text is reported.
struct LanguageLine {
    size_t number;
    const char* use;  // where the program shows it
    // A format text: its one "%s" receives a name (the application, the reader's version).
    bool format;
};

// Every language line the setup shows, with what the packer says of it. CheckUsedLines walks these
// rows in this order and stops at the first row whose number reaches the first entry moved by a
// numbering mistake, so the order of rows decides which ones are still checked. Three rows carry
// the format flag: the running-application message, the reader-installer offer and the
// finished-and-starting message. Adding a line to the setup's kAllUsed without a row here fails
// the assertion below, which compares counts only, not numbers.
inline constexpr LanguageLine kLanguageLines[] = {
    {language_line::kEmailButton, "caption of the e-mail button, followed by \" ...\"", false},
    {language_line::kPublisher, "publisher group box, followed by \": \" and the publisher", false},
    {language_line::kApplicationRunning,
     "the application is still running (install and uninstall); %s: the title", true},
    {language_line::kUninstallCaption,
     "caption of the running-application message and of the uninstall messages", false},
    {language_line::kProcessorNotSupported, "install stops: processor not supported", false},
    {language_line::kSystemNotTested, "install warning: Windows version not tested", false},
    {language_line::kNoSystemFolder, "install stops: no system folder", false},
    {language_line::kProcessorSlow, "install warning: processor may be too slow", false},
    {language_line::kRegistryWriteFailed, "install stops: a registry setting could not be written",
     false},
    {language_line::kRegistryTypeUnknown, "install stops: registry setting of an unknown type",
     false},
    {language_line::kInstallFolderFailed, "install stops: installation folder not created", false},
    {language_line::kProgramGroupFailed, "install warning: Start-menu program group not created",
     false},
    {language_line::kCopyFailed, "install stops: a file or folder not copied, followed by its name",
     false},
    {language_line::kOfferReaderInstaller, "offer to install the document reader; %s: its version",
     true},
    {language_line::kOfferReaderDownload, "offer to open the document reader's download page",
     false},
    {language_line::kCompletedStarting,
     "install finished, the application starts now; %s: the title", true},
    {language_line::kCompleted, "install finished", false},
    {language_line::kNoSetupFolder, "uninstall: location of the setup program unknown", false},
    {language_line::kNoTempFolder, "uninstall: no temporary folder", false},
    {language_line::kHandOverFailed, "uninstall: copy to the temporary folder failed", false},
    {language_line::kNoInstallFolder, "uninstall: installation folder unknown", false},
    {language_line::kFolderNotDeleted, "uninstall: a folder not deleted", false},
    {language_line::kFileNotDeleted, "uninstall: a file not deleted", false},
    {language_line::kDesktopShortcutNotDeleted, "uninstall: a desktop shortcut not deleted", false},
    {language_line::kStartMenuShortcutNotDeleted, "uninstall: a Start-menu shortcut not deleted",
     false},
    {language_line::kInstallFolderNotRemoved,
     "uninstall: installation folder not removed completely", false},
    {language_line::kUninstallKeyNotDeleted,
     "uninstall: uninstall entry not removed from the registry", false},
    {language_line::kRegistryValueNotDeleted, "uninstall: a registry value not deleted", false},
    {language_line::kRemoved, "uninstall finished, followed by the application's name", false},
    {language_line::kMailSubject, "subject of the support e-mail, followed by the title", false},
    {language_line::kChosenFolderLabel, "installation folder label after choosing another folder",
     false},
    {language_line::kInstallButton, "caption of the Install button, followed by \" ...\"", false},
    {language_line::kOperatingSystemLabel, "\"Operating System\" label", false},
    {language_line::kSystemFolderLabel, "\"System Folder\" label", false},
    {language_line::kProcessorLabel, "\"Processor Type\" label", false},
    {language_line::kHeading, "heading above the application title", false},
    {language_line::kInstallFolderLabel, "\"Installation Folder\" label", false},
    {language_line::kSetupGroup, "\"Application Setup\" group box", false},
    {language_line::kSystemGroup, "\"System Information\" group box", false},
    {language_line::kWebsiteButton, "caption of the website button, followed by \" ...\"", false},
    {language_line::kDesktopIcons, "check box: icons on the desktop", false},
    {language_line::kStartAfterInstall, "check box: start the application after the installation",
     false},
    {language_line::kChangeFolderButton,
     "caption of the change-folder button, followed by \" ...\"", false},
};

// Every line of the setup's table has its entry here, once.
static_assert(std::size(kLanguageLines) == std::size(language_line::kAllUsed),
              "a language line of the setup without its description here, or one too many");
