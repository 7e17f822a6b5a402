// The rules of the install procedure that need no platform: the supported systems,
// registry number data, the uninstall command. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_entry.h"  // the entries themselves: ReadInstallEntry

class SetupDescription;

// True when the name begins with one of the supported systems, tried in order.
bool IsSupportedOperatingSystem(const std::wstring& name);

// REG_DWORD data: a signed decimal number (leading white space, one sign, digits up to
// the first other character; none gives 0), clamped to the signed 32-bit range, as
// its two's-complement pattern.
uint32_t ParseDwordData(const std::wstring& data);

// The command the system's list of installed programs runs to remove the application:
// the installed setup program in quotes, then " -uninstall". Unquoted, a path with a blank
// ("C:\Program Files\...") would be split there, and the system would first try to start
// "C:\Program.exe".
std::wstring BuildUninstallCommand(const std::wstring& installFolder,
                                   const std::wstring& setupFilename);

// True when the install makes a shortcut: an application entry that is installed (no "-")
// and names one.
bool InstallMakesShortcuts(SetupDescription& description);
