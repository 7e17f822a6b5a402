// Facts of the example package (example/description.txt) that the end-to-end tests
// expect the program to show and write.
#pragma once

namespace e2e {

inline constexpr wchar_t kDialogCaption[] = L"Example Viewer Setup";  // "Setup dialog title"
inline constexpr wchar_t kVersionedTitle[] = L"Example Viewer V1.0.3";
inline constexpr wchar_t kPublisher[] = L"Varore's Projects";
inline constexpr wchar_t kInstallFolderName[] = L"Example Viewer";  // under Program Files
inline constexpr wchar_t kScreenshotFile[] = L"screenshot.bmp";
inline constexpr int kScreenshotWidth = 250;
inline constexpr int kScreenshotHeight = 200;

// The remembered language: HKEY_CURRENT_USER, this key, this value name.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Varore's Projects";
inline constexpr wchar_t kLanguageValue[] = L"Example Viewer Language";
// The uninstall entry the example's installation writes (HKEY_CURRENT_USER).
inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Example Viewer";

// The window class of the example's application (ExampleViewer.exe).
inline constexpr wchar_t kViewerWindowClass[] = L"ExampleViewerWindow";
// The data file, and the folder in the user's documents folder that it is copied into.
inline constexpr wchar_t kDataFile[] = L"Example Notes.txt";
inline constexpr wchar_t kDataFolderName[] = L"Example Viewer";
// The names in the installation folder after an install (Setup.record: what the install
// changed, for its removal and the next upgrade).
inline const wchar_t* const kInstalledNames[] = {
    L"ExampleViewer.exe",  L"Samples",           L"Setup.eif",      L"Setup.exe",
    L"Setup.record",       L"Setup.sig",         L"Text - English.csv",
    L"Text - German.csv",  L"screenshot.bmp"};
// The shortcuts of the program group, and the one on the desktop.
inline const wchar_t* const kProgramGroupShortcuts[] = {L"Example Viewer.lnk",
                                                        L"Uninstall Example Viewer.lnk"};
inline constexpr wchar_t kDesktopShortcut[] = L"Example Viewer.lnk";

// Message box caption of the framework: the program's file name without extension.
inline constexpr wchar_t kAppCaption[] = L"Setup";

}  // namespace e2e
