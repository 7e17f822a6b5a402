#include "install/shortcut.h"

#include <shlobj.h>

#include "common/win_handles.h"
#include "files/file_operations_paths.h"

bool CreateShortcut(const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& shortcutFile) {
    // A null inside the texts would store a cut-short target, arguments or description.
    const bool hasNull = arguments.find(L'\0') != std::wstring::npos ||
                         description.find(L'\0') != std::wstring::npos;
    if (hasNull || !FitsPlatformPath(target) || !FitsPlatformPath(shortcutFile)) return false;

    // Declared link first, so the persist interface is released before the link.
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.ReceiveVoid()))) {
        return false;
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid()))) return false;

    if (FAILED(link->SetPath(target.c_str()))) return false;
    link->SetArguments(arguments.c_str());  // result ignored: arguments are optional
    if (FAILED(link->SetDescription(description.c_str()))) return false;
    return SUCCEEDED(file->Save(shortcutFile.c_str(), FALSE));
}
