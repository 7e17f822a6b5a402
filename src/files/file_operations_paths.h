// Path text helpers shared by the file operations and the shortcut writer. Portable:
// plain text work, no platform calls.
#pragma once

#include <cstddef>
#include <string>

// The platform's path limit (MAX_PATH), terminating null included.
constexpr std::size_t kPlatformPathLimit = 260;

// A path the plain Win32 calls can take as it stands: shorter than the path limit, and
// without an embedded null, which c_str() would silently cut short and so name another file.
inline bool FitsPlatformPath(const std::wstring& path) {
    return path.size() < kPlatformPathLimit && path.find(L'\0') == std::wstring::npos;
}

// folder + name with exactly one backslash between them (none added after a trailing one).
inline std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L'\\' + name;
}

// The last level of a path: the text after its last backslash, or the whole path.
inline std::wstring LastPathLevel(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The folder that holds folder (trailing backslashes ignored), or empty text when there is
// none worth removing: no backslash, or only a drive ("C:"), which would name that drive's
// current folder rather than a parent.
inline std::wstring ParentFolder(std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    const std::size_t slash = folder.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    std::wstring parent = folder.substr(0, slash);
    if (parent.empty() || parent.back() == L':') return {};
    return parent;
}
