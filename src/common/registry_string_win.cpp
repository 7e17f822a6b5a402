/*
 * Reads the value into a zeroed buffer one character larger than the query may fill, then keeps
 * the text up to its first zero or its returned size, whichever comes first.
 */
#include "common/registry_string.h"

#include <algorithm>
#include <vector>

bool ReadBoundedRegistryString(HKEY key, const wchar_t* valueName, DWORD maxBytes,
                               RegistryValueType type, std::wstring& text) {
    // One character more than the query may fill, zeroed.
    std::vector<wchar_t> buffer(maxBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD valueType = 0;
    DWORD size = maxBytes;
    if (RegQueryValueExW(key, valueName, nullptr, &valueType,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS) {
        return false;
    }
    if (type == RegistryValueType::StringOnly && valueType != REG_SZ) return false;
    // Whole characters only: an odd count of 7 bytes gives 3 characters. With maxBytes 10 the
    // buffer holds 6 characters and the query fills at most 5, so the sixth stays zero.
    const size_t returned = std::min<DWORD>(size, maxBytes) / sizeof(wchar_t);
    size_t length = 0;
    while (length < returned && buffer[length] != L'\0') ++length;
    text.assign(buffer.data(), length);
    return true;
}
