// Stands in for the browser and the mail program in the end-to-end tests: registered as
// the handler of a URL scheme, it writes the command line the shell started it with to
// "recorded_url.txt" next to itself (UTF-16LE, no byte order mark) and ends. The file
// appears complete or not at all: written under another name, then renamed.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    std::wstring folder(self, length);
    folder.erase(folder.find_last_of(L'\\') + 1);
    const std::wstring partial = folder + L"recorded_url.tmp";
    const std::wstring complete = folder + L"recorded_url.txt";

    const std::wstring commandLine = GetCommandLineW();
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const DWORD size = static_cast<DWORD>(commandLine.size() * sizeof(wchar_t));
    DWORD written = 0;
    const bool ok = WriteFile(file, commandLine.data(), size, &written, nullptr) && written == size;
    CloseHandle(file);
    if (!ok || !MoveFileExW(partial.c_str(), complete.c_str(), MOVEFILE_REPLACE_EXISTING)) return 4;
    return 0;
}
