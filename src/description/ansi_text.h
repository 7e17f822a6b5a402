// Conversion of the 8-bit plaintext of Setup.eif to wide text: the system's ANSI code
// page on Windows (MultiByteToWideChar, CP_ACP); Windows-1252 in the native build.
#pragma once

#include <string>

std::wstring AnsiToWide(const std::string& text);
// The reverse, for the packer (native only: Windows-1252; unmappable characters fail).
bool WideToAnsi(const std::wstring& text, std::string& out);
