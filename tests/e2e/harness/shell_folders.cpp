// The user's shell folders pointed at the test's own folders, and put back.
#include <shlobj.h>

#include "harness.h"

namespace e2e {
namespace {

const wchar_t* const kShellFolderKeys[] = {
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};

}  // namespace

std::wstring ShellFolder(int csidl) {
    wchar_t folder[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return L"";
    return folder;
}

ScopedShellFolders::ScopedShellFolders(
    std::initializer_list<std::pair<const wchar_t*, std::wstring>> folders) {
    for (const auto& folder : folders) Redirect(folder.first, folder.second);
}

ScopedShellFolders::~ScopedShellFolders() {
    // Reverse order: a name redirected twice ends with the value it had before the first.
    while (!saved_.empty()) saved_.pop_back();
}

bool ScopedShellFolders::Redirect(const std::wstring& name, const std::wstring& folder) {
    bool ok = true;
    for (const wchar_t* key : kShellFolderKeys) {
        saved_.push_back(std::make_unique<SavedRegistryValue>(HKEY_CURRENT_USER, key, name));
        ok = WriteRegistryString(HKEY_CURRENT_USER, key, name, folder) && ok;
    }
    ok_ = ok_ && ok;
    return ok;
}

}  // namespace e2e
