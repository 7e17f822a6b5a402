// The baseline of the start-up benchmark: the smallest Win32 program that shows a
// modal dialog (from a template in memory), started the same way as Setup.exe.
#include <windows.h>

#include <cstring>

namespace {

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    if (message == WM_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // DLGTEMPLATE, no menu, the default class, a caption; then one OK button.
    alignas(4) WORD buffer[256] = {};
    auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(buffer);
    dialogTemplate->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialogTemplate->cdit = 1;
    dialogTemplate->cx = 160;
    dialogTemplate->cy = 60;
    WORD* at = reinterpret_cast<WORD*>(dialogTemplate + 1);
    *at++ = 0;  // menu
    *at++ = 0;  // class
    const wchar_t caption[] = L"Minimal Dialog";
    std::memcpy(at, caption, sizeof caption);
    at += sizeof caption / sizeof(WORD);
    at = reinterpret_cast<WORD*>((reinterpret_cast<ULONG_PTR>(at) + 3) & ~ULONG_PTR{3});
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(at);
    item->style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
    item->x = 55;
    item->y = 20;
    item->cx = 50;
    item->cy = 14;
    item->id = IDOK;
    at = reinterpret_cast<WORD*>(item + 1);
    *at++ = 0xFFFF;
    *at++ = 0x0080;  // button
    const wchar_t text[] = L"OK";
    std::memcpy(at, text, sizeof text);
    at += sizeof text / sizeof(WORD);
    *at++ = 0;  // no creation data
    return static_cast<int>(
        DialogBoxIndirectParamW(instance, dialogTemplate, nullptr, DialogProc, 0));
}
