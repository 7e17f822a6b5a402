// A screenshot as a 24-bit BMP file.
#include <vector>

#include "harness.h"

namespace e2e {

bool SaveScreenshot(const std::wstring& path, HWND window) {
    // Without a window the whole primary screen is captured; with one, its screen rectangle, frame
    // and title bar included.
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (window) GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty area gives no image and no file.
    if (width <= 0 || height <= 0) return false;

    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A DIB section exposes its pixels in `bits`, already laid out as the file's pixel array.
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
        // GDI may batch the copy; flushing makes sure `bits` holds the pixels before they are
        // read.
        GdiFlush();
        // BMP rows are padded to a multiple of 4 bytes: a width of 1001 takes 3003 bytes, rounded
        // up to 3004.
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
        const size_t imageSize = stride * static_cast<size_t>(height);
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;  // "BM"
        // The pixels follow the 14-byte file header and the 40-byte info header, at offset 54,
        // with no colour table at 24 bits.
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = static_cast<DWORD>(file.bfOffBits + imageSize);
        info.bmiHeader.biSizeImage = static_cast<DWORD>(imageSize);
        std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
        bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        bytes.append(static_cast<const char*>(bits), imageSize);
        // No file is written when the copy from the screen failed.
        ok = ok && WriteBytes(path, bytes);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace e2e
