#include "uninstall/uninstall_rules.h"

#include "common/text.h"
#include "files/file_entry.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A single level of a path: a name Windows keeps as written and reads as a child.
bool IsPlainLevel(const std::wstring& level) {
    if (level.empty()) return false;
    bool onlyDotsAndBlanks = true;
    for (wchar_t c : level) {
        if (c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|' || IsSeparator(c)) {
            return false;
        }
        if (c != L'.' && c != L' ') onlyDotsAndBlanks = false;
    }
    return !onlyDotsAndBlanks;
}

// Every level between separators, from `start` to the end, is plain; `minimumLevels`
// of them at least.
bool LevelsArePlain(const std::wstring& path, size_t start, size_t minimumLevels) {
    size_t levels = 0;
    size_t begin = start;
    for (size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (!IsPlainLevel(path.substr(begin, i - begin))) return false;
            ++levels;
            begin = i + 1;
        }
    }
    return levels >= minimumLevels;
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

bool SetupFolderOfProgramPath(const std::wstring& programPath, std::wstring& setupFolder) {
    const size_t lastBackslash = programPath.rfind(L'\\');
    if (lastBackslash == std::wstring::npos) return false;
    setupFolder = programPath.substr(0, lastBackslash + 1);
    return true;
}

std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return EndsWith(folder, L"\\") ? folder : folder + L"\\";
}

bool IsLanguageFileName(const std::wstring& name) {
    return StartsWith(name, L"Text") && EndsWith(name, L".csv");
}

std::wstring SecondPhaseParameters(const std::wstring& setupFolder,
                                   const std::wstring& extraArguments) {
    std::wstring folder = setupFolder;
    while (EndsWith(folder, L"\\")) folder.pop_back();
    std::wstring parameters = L"-UninstallFromTemp -InstallFolder=\"" + folder + L"\\\\\"";
    if (!extraArguments.empty()) parameters += L" " + extraArguments;
    return parameters;
}

UninstallEntry ReadUninstallEntry(const std::wstring& path, const std::wstring& shortcut) {
    UninstallEntry entry;
    entry.name = StartsWith(path, L"-") ? path.substr(1) : path;
    entry.isFolder = EndsWith(entry.name, L"\\");
    if (entry.isFolder) entry.name.pop_back();
    // The shortcut names follow the install's own rule, so both always agree.
    const InstallEntry installed = ReadInstallEntry(path, shortcut, true);
    entry.hasShortcut = installed.hasShortcut;
    entry.onDesktop = installed.onDesktop;
    entry.desktopName = installed.desktopName;
    entry.startMenuName = installed.startMenuName;
    return entry;
}

bool IsNameInsideFolder(const std::wstring& name) {
    return !name.empty() && !IsSeparator(name[0]) && LevelsArePlain(name, 0, 1);
}

bool IsSafeInstallationFolder(const std::wstring& folder) {
    if (folder.size() >= 3 && IsAsciiLetter(folder[0]) && folder[1] == L':' &&
        IsSeparator(folder[2])) {
        return LevelsArePlain(folder, 3, 1);
    }
    // A share: server, share, then at least one folder of the installation.
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        return LevelsArePlain(folder, 2, 3);
    }
    return false;
}
