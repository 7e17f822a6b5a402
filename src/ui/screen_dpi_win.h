// The screen's resolution as this program sees it. Setup.exe declares itself
// system-DPI aware (setup.manifest), so the system neither stretches its window as a
// bitmap nor pretends 96 DPI: what is laid out in pixels for 100 % (96 DPI) is scaled
// here. Dialog units scale by themselves.
#pragma once

#include <windows.h>

constexpr int kDefaultDpi = 96;

// The vertical DPI of the screen; 96 when it cannot be read.
inline int SystemDpi() {
    const HDC screen = GetDC(nullptr);
    if (!screen) return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}

// A length in pixels at 96 DPI, at `dpi`.
inline int ScaleToDpi(int pixels, int dpi) {
    return MulDiv(pixels, dpi, kDefaultDpi);
}
