#include <windows.h>

#include "app/program_folder.h"

std::wstring GetProgramFolder() {
    // A path of MAX_PATH characters or more comes back cut and fills the buffer.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const bool truncated = length >= MAX_PATH;
    return ProgramFolderOfModulePath(std::wstring(path, truncated ? MAX_PATH : length), truncated);
}

bool EnterProgramFolder() {
    const std::wstring folder = GetProgramFolder();
    return !folder.empty() && SetCurrentDirectoryW(folder.c_str()) != FALSE;
}
