// Registry values beyond the strings of test_support: numbers, presence, raw bytes.
#include "common/win_handles.h"
#include "harness.h"

namespace e2e {
namespace {

// Any opening failure yields an empty wrapper, which callers test with !key.
UniqueRegistryKey Open(HKEY root, const std::wstring& subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) key = nullptr;
    return UniqueRegistryKey(key);
}

}  // namespace

bool ReadRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                       DWORD& value) {
    const UniqueRegistryKey key = Open(root, subKey, KEY_QUERY_VALUE);
    if (!key) return false;
    DWORD type = 0;
    // The type and size checks reject, for example, a REG_QWORD or a REG_BINARY of another length.
    DWORD size = sizeof value;
    return RegQueryValueExW(key.get(), name.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

bool RegistryValueExists(HKEY root, const std::wstring& subKey, const std::wstring& name) {
    const UniqueRegistryKey key = Open(root, subKey, KEY_QUERY_VALUE);
    // Null type, data and size pointers ask only whether the value exists.
    return key && RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                      ERROR_SUCCESS;
}

bool ReadRawRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name,
                          DWORD& type, std::vector<BYTE>& data) {
    const UniqueRegistryKey key = Open(root, subKey, KEY_QUERY_VALUE);
    if (!key) return false;
    DWORD size = 0;
    // The first query gets the size. The second reads into a buffer of that size, and size may
    // come back smaller. A zero-length value gives empty data and true.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.assign(size, 0);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

SavedRegistryValue::SavedRegistryValue(HKEY root, std::wstring subKey, std::wstring name)
    : root_(root), subKey_(std::move(subKey)), name_(std::move(name)) {
    // present_ tells the destructor whether to restore the bytes or to delete the value.
    present_ = ReadRawRegistryValue(root_, subKey_, name_, type_, data_);
}

SavedRegistryValue::~SavedRegistryValue() {
    // If the key can no longer be opened for writing, nothing is restored.
    const UniqueRegistryKey key = Open(root_, subKey_, KEY_SET_VALUE);
    if (!key) return;
    if (present_) {
        RegSetValueExW(key.get(), name_.c_str(), 0, type_, data_.data(),
                       static_cast<DWORD>(data_.size()));
    } else {
        // Deletes a value the test created where none was before.
        RegDeleteValueW(key.get(), name_.c_str());
    }
}

}  // namespace e2e
