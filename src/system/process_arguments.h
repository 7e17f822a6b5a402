// The process's arguments as the system splits its command line. Windows only.
#pragma once

#include <string>
#include <vector>

// CommandLineToArgvW of the text: the program's path first, then each argument. An
// empty list when the system cannot split it.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// A path made absolute against the current folder (GetFullPathNameW); empty when the
// system cannot.
std::wstring GetFullPath(const std::wstring& path);
