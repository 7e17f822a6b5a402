// The name of the mutex that lets one install or uninstall of an application run at a
// time (installation_lock.h). Portable.
#pragma once

#include <string>

// In the global namespace, so that procedures in other sessions count too; a backslash
// (which would name another namespace) becomes a slash, and the name is cut to the
// system's limit for object names.
std::wstring InstallationLockName(const std::wstring& applicationTitle);
