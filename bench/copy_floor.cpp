// The floor of the install and uninstall benchmarks against other installers: a program
// that only copies a folder tree with CopyFileW, or only deletes one, and does nothing
// else. It is a GUI program like the installers, so that its start costs what theirs do.
//   copy_floor copy <source folder> <destination folder>
//   copy_floor delete <folder>
// Exit code 0 when every file was copied (deleted), 1 otherwise, 2 for a bad command.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

bool IsDots(const wchar_t* name) {
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

bool CopyTree(const std::wstring& source, const std::wstring& destination) {
    if (!CreateDirectoryW(destination.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(Join(source, L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (IsDots(entry.cFileName)) continue;
        const std::wstring from = Join(source, entry.cFileName);
        const std::wstring to = Join(destination, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = CopyTree(from, to) && ok;
        } else {
            ok = CopyFileW(from.c_str(), to.c_str(), FALSE) && ok;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return ok;
}

bool DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(Join(folder, L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (IsDots(entry.cFileName)) continue;
        const std::wstring path = Join(folder, entry.cFileName);
        ok = ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? DeleteTree(path)
                                                                  : DeleteFileW(path.c_str())) &&
             ok;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return RemoveDirectoryW(folder.c_str()) && ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return 2;
    int code = 2;
    const std::wstring command = count > 1 ? arguments[1] : L"";
    if (command == L"copy" && count == 4) code = CopyTree(arguments[2], arguments[3]) ? 0 : 1;
    if (command == L"delete" && count == 3) code = DeleteTree(arguments[2]) ? 0 : 1;
    LocalFree(arguments);
    return code;
}
