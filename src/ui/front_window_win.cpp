/*
 * Starts a one-second timer on the dialog; when it fires, stops it and raises and shows the dialog
 * without moving or resizing it.
 */
#include "ui/front_window.h"

void StartFrontTimer(HWND dialog) {
    SetTimer(dialog, kFrontTimerId, kFrontTimerPeriodMs, nullptr);
}

void BringToFront(HWND dialog) {
    KillTimer(dialog, kFrontTimerId);
    SetForegroundWindow(dialog);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}
