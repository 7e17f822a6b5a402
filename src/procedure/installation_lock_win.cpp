#include "procedure/installation_lock.h"

#include "procedure/installation_lock_name.h"

InstallationLock::InstallationLock(const std::wstring& applicationTitle, unsigned long waitMs) {
    const std::wstring name = InstallationLockName(applicationTitle);
    mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_) {
        // Denied: it exists, made by another user's procedure. Any other failure leaves no
        // way to tell, and refusing every install for it would be worse than no lock.
        held_ = GetLastError() != ERROR_ACCESS_DENIED;
        return;
    }
    const DWORD waited = WaitForSingleObject(mutex_.get(), waitMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void InstallationLock::Release() {
    if (held_ && mutex_) ReleaseMutex(mutex_.get());
    held_ = false;
    mutex_.reset();
}

std::wstring AnotherInstallationRunningText() {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_INSTALL_ALREADY_RUNNING, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) text = L"Another installation is already in progress.";
    return text;
}
