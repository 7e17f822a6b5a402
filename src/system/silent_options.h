// Options of the unattended mode, read from the arguments as the system splits the
// command line (CommandLineToArgvW), never by searching the whole text: a folder whose
// name holds "-uninstall" starts no uninstall here. Portable.
#pragma once

#include <string>
#include <vector>

// What an unattended run does.
enum class SilentMode {
    Install,            // no uninstall option
    UninstallHandOver,  // -uninstall: copy to the temporary folder, run and await it
    UninstallRemoval,   // -uninstallfromtemp: remove the installed application
};

enum class SilentOptionsStatus {
    Ok,
    BadOption,         // an unknown option, a repeated one, or one that the mode does not take
    FolderNotUsable,   // -folder= relative, empty, a root, too long or with forbidden characters
    LogPathNotUsable,  // -log= empty or with forbidden characters
};

struct SilentOptions {
    SilentOptionsStatus status = SilentOptionsStatus::Ok;
    SilentMode mode = SilentMode::Install;
    std::wstring folder;  // -folder=, without trailing backslashes; empty: the description's
    bool desktopIcons = true;
    std::wstring logPath;  // -log=; empty: no log
    // -installfolder= of the second uninstall phase: upper case (as the interactive
    // command-line step gives it) and without trailing backslashes.
    std::wstring installFolder;
};

// True when one of the arguments after the program's own path is "-silent" in any
// letter case. arguments[0] is the program's path.
bool IsSilentCommandLine(const std::vector<std::wstring>& arguments);

// Reads every argument after the program's path. The first problem found is the status.
SilentOptions ReadSilentOptions(const std::vector<std::wstring>& arguments);

// A folder that an unattended install may create: a drive letter, a colon and a
// backslash, or a UNC path \\server\share, followed by at least one folder name; no
// character that a file name cannot hold, no "." or ".." parts, shorter than the
// 248 characters that a created folder may have.
bool IsUsableInstallFolder(const std::wstring& folder);

// One argument quoted so that CommandLineToArgvW gives it back unchanged: in double
// quotes, the backslashes in front of a quote and at the end doubled, inner quotes
// escaped. An argument without blanks, tabs or quotes stays as it is.
std::wstring QuoteArgument(const std::wstring& argument);

// What the unattended first uninstall phase gives its copy besides the phase's own
// parameters: -silent [-log="<path>"], the log quoted as QuoteArgument does.
std::wstring SilentSecondPhaseArguments(const std::wstring& logPath);
