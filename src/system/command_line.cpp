#include "system/command_line.h"

#include <cwctype>

#include "common/text.h"

namespace {
const std::wstring kUninstallFromTemp = L"-UNINSTALLFROMTEMP";
const std::wstring kUninstall = L"-UNINSTALL";
const std::wstring kInstallFolder = L"-INSTALLFOLDER=\"";

// The folder between the quotes of -INSTALLFOLDER="...\" as the first uninstall phase
// writes it: the closing backslash it always adds is dropped, and one more trailing
// backslash after it. Only a backslash is dropped: a folder typed by hand without
// the closing backslash keeps its last letter rather than naming another folder,
// whose files the second phase would then delete.
std::wstring InstallFolderOption(const std::wstring& text) {
    const size_t p = text.find(kInstallFolder);
    if (p == std::wstring::npos) return L"";
    const size_t start = p + kInstallFolder.size();
    const size_t q = text.find(L'"', start);
    if (q == std::wstring::npos) return L"";
    std::wstring folder = text.substr(start, q - start);  // empty quotes: q == start
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}
}  // namespace

CommandLineOptions ParseCommandLine(const std::wstring& commandLine) {
    size_t end = commandLine.size();
    while (end > 0 && std::iswspace(static_cast<wint_t>(commandLine[end - 1]))) --end;
    // Options are found anywhere, the program's own path included, in any letter case.
    const std::wstring text = ToUpperAscii(commandLine.substr(0, end));

    CommandLineOptions options;
    // "-UNINSTALL" is a prefix of "-UNINSTALLFROMTEMP": the longer option first.
    if (text.find(kUninstallFromTemp) != std::wstring::npos) {
        options.fromTemp = true;
        options.installFolder = InstallFolderOption(text);
        options.postUninstall = true;
    } else if (text.find(kUninstall) != std::wstring::npos) {
        options.postUninstall = true;
    }
    return options;
}
