/*
 * Turns a reported module path into its folder, empty for truncated or backslash-free paths.
 */
#include "app/program_folder.h"

#include "common/text.h"

std::wstring ProgramFolderOfModulePath(const std::wstring& path, bool truncated) {
    if (truncated || path.find(L'\\') == std::wstring::npos) return std::wstring();
    return FolderOfPath(path);
}
