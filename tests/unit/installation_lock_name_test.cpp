#include "procedure/installation_lock_name.h"

#include <gtest/gtest.h>

TEST(InstallationLockName, OneGlobalNamePerApplicationWithoutOtherNamespaces) {
    EXPECT_EQ(InstallationLockName(L"Example Viewer"), L"Global\\Varore's Setup: Example Viewer");
    EXPECT_NE(InstallationLockName(L"Example Viewer"), InstallationLockName(L"Other Viewer"));
    // A backslash in the title would name a namespace or fail the creation.
    EXPECT_EQ(InstallationLockName(L"A\\B"), L"Global\\Varore's Setup: A/B");
    const std::wstring longName = InstallationLockName(std::wstring(400, L'x'));
    EXPECT_EQ(longName.size(), 259u);
    EXPECT_EQ(longName.rfind(L"Global\\", 0), 0u);
}
