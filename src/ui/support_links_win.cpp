// The website and support e-mail buttons and the choice of another installation folder.
#include "ui/setup_dialog.h"

#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <type_traits>

#include "language/language_lines.h"
#include "ui/framework/wait_cursor.h"
#include "ui/resource.h"
#include "ui/support_links.h"

namespace {

constexpr wchar_t kBrowseTitle[] = L"Please select the folder to install the application in.";
// BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE
constexpr UINT kBrowseFlags = 0x51;

// Item lists come from the shell's allocator; SHGetMalloc hands it out. When it cannot,
// the list is left alone: a small leak is better than freeing with the wrong allocator.
struct ItemListFreer {
    void operator()(LPITEMIDLIST list) const {
        IMalloc* allocator = nullptr;
        if (list && SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
            allocator->Free(list);
            allocator->Release();
        }
    }
};
using UniqueItemList = std::unique_ptr<std::remove_pointer_t<LPITEMIDLIST>, ItemListFreer>;

// Hands the address to the program registered for its scheme. A missing browser or
// mail program is not reported, so the result is not read.
void OpenAddress(HWND owner, const std::wstring& address) {
    ShellExecuteW(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace

void SetupDialog::OnWebsite() {
    WaitCursor wait;
    OpenAddress(GetSafeHwnd(), BuildWebsiteAddress(description_.GetWebsiteHome()));
}

void SetupDialog::OnEmail() {
    WaitCursor wait;
    OpenAddress(GetSafeHwnd(), BuildSupportMailAddress(description_.GetEmail(),
                                                       LanguageText(language_line::kMailSubject),
                                                       description_.GetApplicationTitle(),
                                                       description_.GetApplicationVersionLong()));
}

void SetupDialog::OnChangeFolder() {
    // My Computer as the root; without it the browser starts at the desktop.
    LPITEMIDLIST rootList = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(GetSafeHwnd(), CSIDL_DRIVES, &rootList))) {
        rootList = nullptr;
    }
    const UniqueItemList root(rootList);

    BROWSEINFOW browse = {};
    browse.hwndOwner = nullptr;
    browse.pidlRoot = root.get();
    browse.lpszTitle = kBrowseTitle;
    browse.ulFlags = kBrowseFlags;
    const UniqueItemList chosen(SHBrowseForFolderW(&browse));
    if (!chosen) return;  // cancelled: the previous folder stays

    // The flags admit only file-system folders; an item without a path changes nothing.
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), path) || path[0] == L'\0') return;

    // Taken as chosen: no application folder appended, a drive root keeps its backslash.
    chosenFolder_ = path;
    SetItemText(IDC_INSTALL_FOLDER, path);
    SetItemText(IDC_INSTALL_FOLDER_LABEL,
                BuildChosenFolderLabel(LanguageText(language_line::kChosenFolderLabel)));
}
