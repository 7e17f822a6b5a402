#include "system/silent_options.h"

#include <cstddef>

#include "common/text.h"

namespace {

const std::wstring kSilent = L"-SILENT";
const std::wstring kFolder = L"-FOLDER=";
const std::wstring kNoDesktopIcons = L"-NODESKTOPICONS";
const std::wstring kLog = L"-LOG=";
const std::wstring kUninstall = L"-UNINSTALL";
const std::wstring kUninstallFromTemp = L"-UNINSTALLFROMTEMP";
const std::wstring kInstallFolder = L"-INSTALLFOLDER=";

// CreateDirectoryW takes at most 248 characters, the terminating zero included.
constexpr size_t kMaxCreatedFolderLength = 247;

bool IsForbiddenPathCharacter(wchar_t c) {
    return c < 0x20 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'?' || c == L'*' ||
           c == L'/';
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The parts of a path after its root, split at backslashes; false when one is empty,
// "." or "..", or ends in a blank or a dot (the system would drop those silently and
// name another folder).
bool AreUsableFolderNames(const std::wstring& rest) {
    if (rest.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = rest.find(L'\\', start);
        const std::wstring name = rest.substr(start, end == std::wstring::npos ? end : end - start);
        if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
        if (name.find(L':') != std::wstring::npos) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

class OptionReader {
public:
    explicit OptionReader(SilentOptions& options) : options_(options) {}

    // False when the argument is no option of this mode or repeats one.
    bool Read(const std::wstring& argument) {
        const std::wstring upper = ToUpperAscii(argument);
        if (upper == kSilent) return true;  // may stand more than once
        if (upper == kUninstall) return Once(uninstall_);
        if (upper == kUninstallFromTemp) return Once(fromTemp_);
        if (upper == kNoDesktopIcons) {
            options_.desktopIcons = false;
            return Once(noDesktopIcons_);
        }
        if (StartsWith(upper, kFolder)) {
            folder_ = argument.substr(kFolder.size());
            return Once(hasFolder_);
        }
        if (StartsWith(upper, kLog)) {
            options_.logPath = argument.substr(kLog.size());
            return Once(hasLog_);
        }
        if (StartsWith(upper, kInstallFolder)) {
            installFolder_ = argument.substr(kInstallFolder.size());
            return Once(hasInstallFolder_);
        }
        return false;
    }

    // The mode and the values that depend on it, once every argument was read.
    SilentOptionsStatus Finish() {
        // As in the interactive mode, the longer uninstall option decides.
        if (fromTemp_) {
            options_.mode = SilentMode::UninstallRemoval;
        } else if (uninstall_) {
            options_.mode = SilentMode::UninstallHandOver;
        }
        if (hasInstallFolder_ && !fromTemp_) return SilentOptionsStatus::BadOption;
        const bool installChoices = hasFolder_ || noDesktopIcons_;
        if (installChoices && options_.mode != SilentMode::Install) {
            return SilentOptionsStatus::BadOption;
        }
        if (hasFolder_) {
            options_.folder = WithoutTrailingBackslashes(folder_);
            if (!IsUsableInstallFolder(options_.folder))
                return SilentOptionsStatus::FolderNotUsable;
        }
        if (hasLog_ && !IsUsableLogPath(options_.logPath)) {
            return SilentOptionsStatus::LogPathNotUsable;
        }
        // A quote cannot be part of a folder: the argument was cut wrongly, and the
        // removal then refuses to work without a folder.
        if (installFolder_.find(L'"') == std::wstring::npos) {
            options_.installFolder = ToUpperAscii(WithoutTrailingBackslashes(installFolder_));
        }
        return SilentOptionsStatus::Ok;
    }

private:
    static bool Once(bool& seen) {
        if (seen) return false;
        seen = true;
        return true;
    }

    static bool IsUsableLogPath(const std::wstring& path) {
        if (path.empty() || path.back() == L'\\') return false;
        for (const wchar_t c : path) {
            if (IsForbiddenPathCharacter(c)) return false;
        }
        return true;
    }

    SilentOptions& options_;
    std::wstring folder_;
    std::wstring installFolder_;
    bool uninstall_ = false;
    bool fromTemp_ = false;
    bool noDesktopIcons_ = false;
    bool hasFolder_ = false;
    bool hasLog_ = false;
    bool hasInstallFolder_ = false;
};

}  // namespace

bool IsSilentCommandLine(const std::vector<std::wstring>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (ToUpperAscii(arguments[i]) == kSilent) return true;
    }
    return false;
}

SilentOptions ReadSilentOptions(const std::vector<std::wstring>& arguments) {
    SilentOptions options;
    OptionReader reader(options);
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!reader.Read(arguments[i])) {
            options.status = SilentOptionsStatus::BadOption;
            return options;
        }
    }
    options.status = reader.Finish();
    return options;
}

bool IsUsableInstallFolder(const std::wstring& folder) {
    if (folder.size() > kMaxCreatedFolderLength) return false;
    for (const wchar_t c : folder) {
        if (IsForbiddenPathCharacter(c)) return false;
    }
    if (folder.size() >= 3 && IsAsciiLetter(folder[0]) && folder[1] == L':' && folder[2] == L'\\') {
        return AreUsableFolderNames(folder.substr(3));
    }
    // \\server\share\folder: the share is the root, a folder below it is needed.
    if (StartsWith(folder, L"\\\\")) {
        const size_t server = folder.find(L'\\', 2);
        if (server == std::wstring::npos || server == 2) return false;
        const size_t share = folder.find(L'\\', server + 1);
        if (share == std::wstring::npos || share == server + 1) return false;
        return AreUsableFolderNames(folder.substr(2, share - 2)) &&
               AreUsableFolderNames(folder.substr(share + 1));
    }
    return false;
}

std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as themselves unless a quote follows them.
        const size_t copies = c == L'"' ? 2 * backslashes + 1 : backslashes;
        quoted.append(copies, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring SilentSecondPhaseArguments(const std::wstring& logPath) {
    std::wstring arguments = L"-silent";
    if (!logPath.empty()) arguments += L" " + QuoteArgument(L"-log=" + logPath);
    return arguments;
}
