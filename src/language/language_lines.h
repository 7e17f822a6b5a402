// The language lines the program uses: entry n of the loaded language file is the
// text of line n. One table for the dialog's controls and for the messages of the
// install and uninstall procedures. Portable.
#pragma once

#include <cstddef>

namespace language_line {

// Texts of the dialog's controls.
inline constexpr std::size_t kEmailButton = 249;    // IDC_EMAIL, followed by " ..."
inline constexpr std::size_t kPublisher = 318;      // IDC_PUBLISHER_GROUP, then ": " + publisher
inline constexpr std::size_t kInstallButton = 356;  // IDC_INSTALL, followed by " ..."
inline constexpr std::size_t kOperatingSystemLabel = 357;
inline constexpr std::size_t kSystemFolderLabel = 358;
inline constexpr std::size_t kProcessorLabel = 359;
inline constexpr std::size_t kHeading = 360;
inline constexpr std::size_t kInstallFolderLabel = 361;
inline constexpr std::size_t kSetupGroup = 363;
inline constexpr std::size_t kSystemGroup = 364;
inline constexpr std::size_t kWebsiteButton = 366;  // IDC_WEBSITE, followed by " ..."
inline constexpr std::size_t kDesktopIcons = 368;
inline constexpr std::size_t kStartAfterInstall = 369;
inline constexpr std::size_t kChangeFolderButton = 370;  // IDC_CHANGE_FOLDER, followed by " ..."
inline constexpr std::size_t kMailSubject = 353;         // start of the support e-mail's subject
inline constexpr std::size_t kChosenFolderLabel = 354;   // IDC_INSTALL_FOLDER_LABEL after a choice

// The running check of install and uninstall.
inline constexpr std::size_t kApplicationRunning = 320;  // format: versioned title + " "
// Caption of the running check's question and of the uninstall's messages.
inline constexpr std::size_t kUninstallCaption = 321;

// The install procedure.
inline constexpr std::size_t kProcessorNotSupported = 322;
inline constexpr std::size_t kSystemNotTested = 323;
inline constexpr std::size_t kNoSystemFolder = 324;
inline constexpr std::size_t kProcessorSlow = 325;
inline constexpr std::size_t kRegistryWriteFailed = 326;
inline constexpr std::size_t kRegistryTypeUnknown = 327;
inline constexpr std::size_t kInstallFolderFailed = 328;
inline constexpr std::size_t kProgramGroupFailed = 329;
inline constexpr std::size_t kCopyFailed = 330;            // followed by " " and the entry path
inline constexpr std::size_t kOfferReaderInstaller = 332;  // format: the "Acrobat version"
inline constexpr std::size_t kOfferReaderDownload = 333;
inline constexpr std::size_t kCompletedStarting = 334;  // format: the short versioned title
inline constexpr std::size_t kCompleted = 338;

// The uninstall procedure.
inline constexpr std::size_t kNoSetupFolder = 340;
inline constexpr std::size_t kNoTempFolder = 341;
inline constexpr std::size_t kHandOverFailed = 342;
inline constexpr std::size_t kNoInstallFolder = 343;
inline constexpr std::size_t kFolderNotDeleted = 344;
inline constexpr std::size_t kFileNotDeleted = 345;
inline constexpr std::size_t kDesktopShortcutNotDeleted = 346;
inline constexpr std::size_t kStartMenuShortcutNotDeleted = 347;
inline constexpr std::size_t kInstallFolderNotRemoved = 348;
inline constexpr std::size_t kUninstallKeyNotDeleted = 350;
inline constexpr std::size_t kRegistryValueNotDeleted = 351;
inline constexpr std::size_t kRemoved = 352;  // followed by " " and the versioned title

// Every line above, for the checks of the shipped language files.
inline constexpr std::size_t kAllUsed[] = {
    kEmailButton,
    kPublisher,
    kInstallButton,
    kOperatingSystemLabel,
    kSystemFolderLabel,
    kProcessorLabel,
    kHeading,
    kInstallFolderLabel,
    kSetupGroup,
    kSystemGroup,
    kWebsiteButton,
    kDesktopIcons,
    kStartAfterInstall,
    kChangeFolderButton,
    kMailSubject,
    kChosenFolderLabel,
    kApplicationRunning,
    kUninstallCaption,
    kProcessorNotSupported,
    kSystemNotTested,
    kNoSystemFolder,
    kProcessorSlow,
    kRegistryWriteFailed,
    kRegistryTypeUnknown,
    kInstallFolderFailed,
    kProgramGroupFailed,
    kCopyFailed,
    kOfferReaderInstaller,
    kOfferReaderDownload,
    kCompletedStarting,
    kCompleted,
    kNoSetupFolder,
    kNoTempFolder,
    kHandOverFailed,
    kNoInstallFolder,
    kFolderNotDeleted,
    kFileNotDeleted,
    kDesktopShortcutNotDeleted,
    kStartMenuShortcutNotDeleted,
    kInstallFolderNotRemoved,
    kUninstallKeyNotDeleted,
    kRegistryValueNotDeleted,
    kRemoved,
};

}  // namespace language_line
