// One install or uninstall of an application at a time: a named mutex per application
// (installation_lock_name.h), held while a procedure changes the computer. A second
// procedure of the same application that finds it held ends before writing anything, with
// the exit code that software distribution systems retry on (1618, Windows Installer's
// "another installation is already in progress"). Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "common/win_handles.h"

class InstallationLock {
public:
    // Takes the application's mutex when nobody holds it (or lets it go within waitMs);
    // Held() tells. A holder that died without releasing it counts as gone.
    explicit InstallationLock(const std::wstring& applicationTitle, unsigned long waitMs = 0);
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;
    ~InstallationLock() { Release(); }

    bool Held() const { return held_; }
    // Lets another procedure of the application start (the first uninstall phase, before it
    // starts its copy, which takes the mutex itself).
    void Release();

private:
    UniqueHandle mutex_;
    bool held_ = false;
};

// The system's own text for "another installation is already in progress", in the
// system's language; a fixed English text when the system has none.
std::wstring AnotherInstallationRunningText();
