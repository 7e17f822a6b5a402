// Reading a string value of bounded size from an open registry key. Windows only.
#pragma once

#include <windows.h>

#include <string>

enum class RegistryValueType {
    Any,         // the data is read as text whatever type the value has
    StringOnly,  // a value of another type than REG_SZ counts as missing
};

// The value's data of at most maxBytes bytes as text, cut at its first zero character; a
// value stored without a terminating zero ends with its data (never read past it). False
// when the value is missing, holds more than maxBytes bytes, or has the wrong type.
bool ReadBoundedRegistryString(HKEY key, const wchar_t* valueName, DWORD maxBytes,
                               RegistryValueType type, std::wstring& text);
