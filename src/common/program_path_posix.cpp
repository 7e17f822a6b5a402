/*
 * Linux versions of the path functions, read from the /proc/self/exe link; the cut mode is
 * ignored.
 */
#include <unistd.h>

#include "common/program_path.h"
#include "common/text.h"

std::wstring GetProgramPath(CutProgramPath) {
    char path[4096] = {};
    // readlink does not terminate its text, so its returned length bounds the copy.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return std::wstring();
    return Utf8ToWide(std::string(path, static_cast<size_t>(length)));
}

std::wstring GetProgramFolder() {
    const std::wstring full = GetProgramPath(CutProgramPath::IsNoPath);
    if (full.empty()) return L"./";
    return full.substr(0, full.rfind(L'/') + 1);
}
