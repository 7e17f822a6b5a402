// Pixel sizes of the dialog's own drawing (its fonts, its picture) at the screen's
// resolution. Setup.exe declares itself system-DPI aware (setup.manifest): the system
// neither stretches its window as a bitmap nor pretends 96 DPI. The dialog units of
// the template grow with the DPI by themselves; sizes that the layout gives in pixels
// grow with them, so they keep their size relative to the controls.
#pragma once

#include <windows.h>

// 8 vertical dialog units of the template's font ("MS Sans Serif", 8 points) are 13
// pixels at 96 DPI, the resolution the pixel sizes were chosen for.
constexpr int kLayoutPixelsOf8DialogUnits = 13;

// `pixels` of the layout at 96 DPI, in the dialog's pixels now; unchanged when the
// dialog units cannot be read.
inline int ScaleWithDialogUnits(HWND dialog, int pixels) {
    RECT eightUnits = {0, 0, 0, 8};
    if (!MapDialogRect(dialog, &eightUnits) || eightUnits.bottom <= 0) return pixels;
    return MulDiv(pixels, eightUnits.bottom, kLayoutPixelsOf8DialogUnits);
}
