#include <windows.h>

#include "app/program_folder.h"
#include "common/text.h"

std::wstring GetProgramFolder() {
    // Long paths are cut by GetModuleFileNameW; a full buffer is treated as no path.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FolderOfPath(L"");
    return FolderOfPath(std::wstring(path, length));
}
