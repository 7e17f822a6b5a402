// The user's shell folders pointed at the test's own folders, and put back.
#include <shlobj.h>

#include "common/win_handles.h"
#include "harness.h"

namespace e2e {
namespace {

const wchar_t* const kShellFolderKeys[] = {
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};

// The value as stored (type and bytes); false when there is none.
bool ReadValue(const wchar_t* keyPath, const std::wstring& name, DWORD& type,
               std::vector<BYTE>& data) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    const UniqueRegistryKey key(opened);
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.assign(size, 0);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

// Sets the value (creating the key when needed), or deletes it when `present` is false.
bool WriteValue(const wchar_t* keyPath, const std::wstring& name, bool present, DWORD type,
                const std::vector<BYTE>& data) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueRegistryKey key(created);
    if (!present) {
        const LONG status = RegDeleteValueW(key.get(), name.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExW(key.get(), name.c_str(), 0, type, data.data(),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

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
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
        WriteValue(saved->key, saved->name, saved->present, saved->type, saved->data);
}

bool ScopedShellFolders::Redirect(const std::wstring& name, const std::wstring& folder) {
    const BYTE* text = reinterpret_cast<const BYTE*>(folder.c_str());
    const std::vector<BYTE> data(text, text + (folder.size() + 1) * sizeof(wchar_t));
    bool ok = true;
    for (const wchar_t* key : kShellFolderKeys) {
        SavedValue saved;
        saved.key = key;
        saved.name = name;
        saved.present = ReadValue(key, name, saved.type, saved.data);
        saved_.push_back(std::move(saved));
        ok = WriteValue(key, name, true, REG_SZ, data) && ok;
    }
    ok_ = ok_ && ok;
    return ok;
}

}  // namespace e2e
