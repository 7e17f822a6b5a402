#include <windows.h>

#include "common/program_path.h"
#include "common/text.h"

std::wstring GetProgramPath(CutProgramPath cut) {
    // One element more than the size given, so the text always ends within the buffer.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0) return std::wstring();
    // A path that filled the buffer may have been cut short.
    if (length >= MAX_PATH && cut == CutProgramPath::IsNoPath) return std::wstring();
    return std::wstring(path, length <= MAX_PATH ? length : MAX_PATH);
}

std::wstring GetProgramFolder() {
    // A path cut at the limit counts as none; no path gives no folder.
    const std::wstring path = GetProgramPath(CutProgramPath::IsNoPath);
    return ProgramFolderOfModulePath(path, false);
}
