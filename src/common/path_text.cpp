/*
 * Builds and checks backslash-separated Windows paths as text only, without touching the file
 * system. The checks rest on LevelsArePlain, which splits at each backslash and requires every
 * level to pass IsPlainPathLevel.
 */
#include "common/path_text.h"

#include <utility>

namespace {

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Every level between backslashes, from `start` to the end, is plain; `minimumLevels`
// of them at least.
bool LevelsArePlain(const std::wstring& path, size_t start, size_t minimumLevels) {
    size_t levels = 0;
    size_t begin = start;
    // Running i up to size() lets the last level be checked too. An empty level, as in a doubled
    // or trailing backslash, fails the whole path.
    for (size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') {
            if (!IsPlainPathLevel(path.substr(begin, i - begin))) return false;
            ++levels;
            begin = i + 1;
        }
    }
    return levels >= minimumLevels;
}

}  // namespace

bool FitsPlatformPath(const std::wstring& path) {
    return path.size() < kPlatformPathLimit && path.find(L'\0') == std::wstring::npos;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    // Adds a separator only when the folder lacks one. JoinPathAsWritten always adds it.
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L'\\' + name;
}

std::wstring JoinPathAsWritten(const std::wstring& folder, const std::wstring& name) {
    return folder + L'\\' + name;
}

std::wstring LastPathLevel(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOfPath(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    // Keeps the trailing backslash: "C:\A\b.txt" gives "C:\A\".
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ParentFolder(std::wstring folder) {
    folder = WithoutTrailingBackslashes(std::move(folder));
    const size_t slash = folder.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    std::wstring parent = folder.substr(0, slash);
    // "C:\Apps\Tool\" gives "C:\Apps", but "C:\Apps" gives nothing, since "C:" is a drive and not
    // a folder.
    if (parent.empty() || parent.back() == L':') return {};
    return parent;
}

std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool IsPlainPathLevel(const std::wstring& level) {
    // A trailing dot or blank is refused, along with control characters and the reserved
    // characters listed below.
    if (level.empty() || level.back() == L'.' || level.back() == L' ') return false;
    for (const wchar_t c : level) {
        if (c < 0x20 || c == L'"' || c == L'*' || c == L'/' || c == L':' || c == L'<' ||
            c == L'>' || c == L'?' || c == L'\\' || c == L'|')
            return false;
    }
    return true;
}

bool IsNameInsideFolder(const std::wstring& name) {
    return LevelsArePlain(name, 0, 1);
}

bool IsInstallationFolder(const std::wstring& folder) {
    if (folder.size() > kMaxCreatedFolderLength) return false;
    // "C:\Apps\Tool" checks "Apps" and "Tool" from offset 3. A bare "C:\" or "C:\Apps\" fails,
    // because of the empty level at the end.
    if (folder.size() >= 3 && IsAsciiLetter(folder[0]) && folder[1] == L':' && folder[2] == L'\\')
        return LevelsArePlain(folder, 3, 1);
    // A share: server, share, then at least one folder of the installation.
    if (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\')
        return LevelsArePlain(folder, 2, 3);
    return false;
}

bool IsDriveRoot(const std::wstring& folder) {
    // Accepts "C:", "C:\" or "C:/", with either letter case, and nothing longer.
    if (folder.size() != 2 && !(folder.size() == 3 && (folder[2] == L'\\' || folder[2] == L'/'))) return false;
    const wchar_t drive = folder[0];
    return ((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z')) &&
           folder[1] == L':';
}
