/*
 * Derives the program's name and folder from its path as text. GetProgramName accepts a path cut
 * at the limit (KeepCut), while a folder comes only from a path that was not cut.
 */
#include "common/program_path.h"

#include "common/path_text.h"

std::wstring ProgramNameFromPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    // dot > 0 keeps a name whose only dot is its first character, such as ".profile", whole.
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

std::wstring GetProgramName() {
    return ProgramNameFromPath(GetProgramPath(CutProgramPath::KeepCut));
}

std::wstring ProgramFolderOfModulePath(const std::wstring& path, bool truncated) {
    return truncated ? std::wstring() : FolderOfPath(path);
}
