// The setup dialog's own window messages and timer: the uninstall request it posts to
// itself, and the timer that brings it to the front once, a second after it appears.
// Windows only.
#pragma once

#include <windows.h>

// Posted by the dialog to itself when the command line asks for an uninstall phase; it
// runs once the modal loop has started.
inline constexpr UINT kUninstallRequestMessage = WM_USER + 1;
inline constexpr UINT_PTR kFrontTimerId = 1;
inline constexpr UINT kFrontTimerPeriodMs = 1000;

void StartFrontTimer(HWND dialog);
// Timer 1 fires once: kill it, foreground, top of the window order, shown.
void BringToFront(HWND dialog);
