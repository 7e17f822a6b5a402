// The key names of the setup description, in one table: the accessors of
// SetupDescription read their keys by these names, and the packer checks a written
// description against the same table. Portable.
#pragma once

#include <cstddef>

inline constexpr wchar_t kKeyApplicationTitle[] = L"Application title";
inline constexpr wchar_t kKeyApplicationVersionShort[] = L"Application version short";
inline constexpr wchar_t kKeyApplicationVersionLong[] = L"Application version long";
inline constexpr wchar_t kKeyPublisher[] = L"Publisher";
inline constexpr wchar_t kKeyWebsiteHome[] = L"Website Home";
inline constexpr wchar_t kKeyEmail[] = L"E-mail";
inline constexpr wchar_t kKeySetupDialogTitle[] = L"Setup dialog title";
inline constexpr wchar_t kKeyInstallFolder[] = L"Install Folder";
inline constexpr wchar_t kKeySetupFilename[] = L"Setup Filename";
inline constexpr wchar_t kKeyApplicationFilename[] = L"Application Filename";
inline constexpr wchar_t kKeyApplicationScreenshot[] = L"Application screenshot";
inline constexpr wchar_t kKeyLanguageRegKey[] = L"Language RegKey";
inline constexpr wchar_t kKeyAcrobatFilename[] = L"Acrobat Filename";
inline constexpr wchar_t kKeyAcrobatVersion[] = L"Acrobat version";
inline constexpr wchar_t kKeyApplicationFiles[] = L"Application files";
inline constexpr wchar_t kKeyDataFiles[] = L"Data files";
inline constexpr wchar_t kKeyUninstallRegistrySettings[] = L"Uninstall registry settings";
inline constexpr wchar_t kKeyRegistryValuesToUninstall[] = L"Registry values to uninstall";
inline constexpr wchar_t kKeyEnd[] = L"End";

// The placeholder names that stand for folders of the computer, not for keys.
inline constexpr wchar_t kFolderProgramFiles[] = L"Program Files Folder";
inline constexpr wchar_t kFolderTemp[] = L"Temp Folder";
inline constexpr wchar_t kFolderDesktop[] = L"Desktop Folder";
inline constexpr wchar_t kFolderStartMenu[] = L"Startmenu Folder";
inline constexpr const wchar_t* kFolderPlaceholderNames[] = {kFolderProgramFiles, kFolderTemp,
                                                             kFolderDesktop, kFolderStartMenu};

struct DescriptionKey {
    const wchar_t* name;
    // Without it (or with an empty value) the setup refuses to start or cannot install.
    bool required;
    // A list of one item per line; every other key uses its first line only.
    bool list;
};

inline constexpr DescriptionKey kDescriptionKeys[] = {
    {kKeyApplicationTitle, true, false},
    {kKeyApplicationVersionShort, true, false},
    {kKeyApplicationVersionLong, true, false},
    {kKeyPublisher, true, false},
    {kKeyWebsiteHome, false, false},
    {kKeyEmail, false, false},
    {kKeySetupDialogTitle, true, false},
    {kKeyInstallFolder, true, false},
    {kKeySetupFilename, true, false},
    {kKeyApplicationFilename, true, false},
    {kKeyApplicationScreenshot, true, false},
    {kKeyLanguageRegKey, true, false},
    {kKeyAcrobatFilename, false, false},
    {kKeyAcrobatVersion, false, false},
    {kKeyApplicationFiles, true, true},
    {kKeyDataFiles, false, true},
    {kKeyUninstallRegistrySettings, false, true},
    {kKeyRegistryValuesToUninstall, false, true},
    {kKeyEnd, true, false},
};
