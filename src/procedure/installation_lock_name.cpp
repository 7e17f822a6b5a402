#include "procedure/installation_lock_name.h"

namespace {
constexpr wchar_t kPrefix[] = L"Global\\Varore's Setup: ";
// MAX_PATH, the limit of a kernel object's name, its terminating null included.
constexpr std::size_t kNameLimit = 260;
}  // namespace

std::wstring InstallationLockName(const std::wstring& applicationTitle) {
    std::wstring name = kPrefix;
    for (wchar_t c : applicationTitle) name.push_back(c == L'\\' ? L'/' : c);
    if (name.size() >= kNameLimit) name.resize(kNameLimit - 1);
    return name;
}
