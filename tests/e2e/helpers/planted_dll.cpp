// A DLL planted next to Setup.exe under the name of a system DLL (the planted-DLL test
// copies it under many names). Loaded into a process, it leaves "<its file name>.loaded"
// next to itself, holding the loading program's path, and stays loaded. It exports
// nothing, so a program that takes it for a real system DLL fails to start: either way
// its loading shows.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t self[MAX_PATH + 8] = {};
    const DWORD length = GetModuleFileNameW(instance, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    lstrcatW(self, L".loaded");
    wchar_t program[MAX_PATH] = {};
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const HANDLE marker = CreateFileW(self, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) {
        SetFilePointer(marker, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(marker, program, programLength * sizeof(wchar_t), &written, nullptr);
        WriteFile(marker, L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
        CloseHandle(marker);
    }
    return TRUE;
}
