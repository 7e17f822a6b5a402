// The two phases of the uninstall procedure, run by the dialog's uninstall request
// handler after the running check. Each ends the dialog itself. Windows only.
#pragma once

#include "language/language_table.h"

class SetupDialog;

// Language lines of the procedure.
namespace uninstall_lines {
inline constexpr size_t kCaption = 321;
inline constexpr size_t kNoSetupFolder = 340;
inline constexpr size_t kNoTempFolder = 341;
inline constexpr size_t kHandOverFailed = 342;
inline constexpr size_t kNoInstallFolder = 343;
inline constexpr size_t kFolderNotDeleted = 344;
inline constexpr size_t kFileNotDeleted = 345;
inline constexpr size_t kDesktopShortcutNotDeleted = 346;
inline constexpr size_t kStartMenuShortcutNotDeleted = 347;
inline constexpr size_t kInstallFolderNotRemoved = 348;
inline constexpr size_t kUninstallKeyNotDeleted = 350;
inline constexpr size_t kRegistryValueNotDeleted = 351;
inline constexpr size_t kRemoved = 352;
}  // namespace uninstall_lines

// First phase: copies the setup program, its description, the screenshot and the
// language files to the temporary folder, starts that copy for the second phase and
// ends the dialog with 1.
void RunHandOverPhase(SetupDialog& dialog);

// Second phase: removes the installed application, the temporary copies and the
// running program (at the next restart), and ends the dialog with 0; with 1 when
// there is no installation folder to work in.
void RunRemovalPhase(SetupDialog& dialog);
