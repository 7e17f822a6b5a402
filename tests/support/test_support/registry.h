// Registry keys and string values of the Windows tests (tests/win and the end-to-end
// harness), read, written and removed without the program's RegistryAccess. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// Deletes a key with all its subkeys and values; true when it is gone.
bool DeleteRegistryTree(HKEY root, const std::wstring& subKey);
bool RegistryKeyExists(HKEY root, const std::wstring& subKey);
// A REG_SZ value; false when the key or value is missing or not a string.
bool ReadRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                        std::wstring& value);
bool WriteRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         const std::wstring& value);

}  // namespace test_support
