// Shortcut files read back through the shell link object, as the shell reads them.
#include <shlobj.h>

#include "common/win_handles.h"
#include "harness.h"

namespace e2e {

Shortcut ReadShortcut(const std::wstring& path) {
    Shortcut shortcut;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    // INFOTIPSIZE: the longest description a shortcut holds; paths and arguments fit too.
    wchar_t text[INFOTIPSIZE] = {};
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.ReceiveVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) ||
        FAILED(file->Load(path.c_str(), STGM_READ)) ||
        FAILED(link->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH))) {
        return shortcut;
    }
    shortcut.read = true;
    shortcut.target = text;
    // A shortcut without arguments or description leaves the buffer alone or reports
    // failure; either way the field stays empty.
    text[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) shortcut.arguments = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE))) shortcut.description = text;
    return shortcut;
}

}  // namespace e2e
