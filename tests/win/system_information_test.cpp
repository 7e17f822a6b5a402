#include "system/system_information.h"

#include <gtest/gtest.h>

#include <string>

#include "common/win_handles.h"

// Wine 8 presents itself to a 32-bit program as Windows 7 on an Intel-architecture
// processor with its system folder in C:\windows\system32.
TEST(SystemInformation, ReadsTheRealComputer) {
    SystemInformation info;
    ASSERT_TRUE(ReadSystemFolder(info));
    EXPECT_EQ(_wcsicmp(info.systemFolder, L"C:\\windows\\system32"), 0) << info.systemFolder;

    ASSERT_TRUE(ReadOperatingSystemName(info));
    EXPECT_EQ(info.version.dwOSVersionInfoSize, 284u);
    EXPECT_EQ(info.version.dwMajorVersion, 6u);
    EXPECT_EQ(info.version.dwMinorVersion, 1u);
    EXPECT_EQ(info.operatingSystemName, L"Windows 7 Service Pack 1");  // Wine's Windows 7

    const std::wstring processor = ReadProcessorText(info);
    EXPECT_EQ(info.system.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
    // The registry's identifier, e.g. "x86 Family 6 Model 158 Stepping 10, GenuineIntel";
    // the processor level is that family (6 on most Intel machines, 25 on recent AMD ones).
    const size_t family = processor.find(L" Family ");
    ASSERT_NE(family, std::wstring::npos) << processor;
    EXPECT_EQ(info.system.wProcessorLevel, std::stoi(processor.substr(family + 8))) << processor;
    EXPECT_EQ(processor, ReadProcessorName());
}

TEST(SystemInformation, ProcessorIdentificationNamesTheMaker) {
    const std::wstring name = ProcessorNameFromCpuid();
    const bool known = name.rfind(L"Intel ", 0) == 0 || name.rfind(L"AMD ", 0) == 0;
    // Another maker shows its 12-character vendor word.
    EXPECT_TRUE(known || name.size() == 12) << name;
}

// The registry half on a key of the test's own.
class ProcessorIdentifierTest : public ::testing::Test {
protected:
    static constexpr wchar_t kKey[] = L"Software\\SetupTests\\ProcessorIdentifier";

    void SetUp() override {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &created, nullptr),
                  ERROR_SUCCESS);
        key_.reset(created);
    }
    void TearDown() override {
        key_.reset();
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    }
    void SetValue(DWORD type, const void* data, DWORD bytes) {
        ASSERT_EQ(RegSetValueExW(key_.get(), L"PROCESSOR_IDENTIFIER", 0, type,
                                 static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
    }
    bool Read(std::wstring& name) { return ReadProcessorIdentifier(HKEY_CURRENT_USER, kKey, name); }

    UniqueRegistryKey key_;
};

TEST_F(ProcessorIdentifierTest, MissingKeyOrValueFallsBack) {
    std::wstring name = L"untouched";
    EXPECT_FALSE(ReadProcessorIdentifier(HKEY_CURRENT_USER, L"Software\\SetupTests\\None", name));
    EXPECT_FALSE(Read(name));
    EXPECT_EQ(name, L"untouched");
}

TEST_F(ProcessorIdentifierTest, EmptyValueGivesAnEmptyName) {
    std::wstring name = L"untouched";
    SetValue(REG_SZ, L"", 0);
    ASSERT_TRUE(Read(name));
    EXPECT_EQ(name, L"");
    SetValue(REG_SZ, L"", sizeof(wchar_t));
    name = L"untouched";
    ASSERT_TRUE(Read(name));
    EXPECT_EQ(name, L"");
}

TEST_F(ProcessorIdentifierTest, ValueFillsTheBufferExactlyOrIsTooLarge) {
    std::wstring name;
    SetValue(REG_SZ, L"x86 Family 6\0tail", 18 * sizeof(wchar_t));
    ASSERT_TRUE(Read(name));
    EXPECT_EQ(name, L"x86 Family 6");  // the text up to its first zero

    // 260 characters stored without a terminating zero: all 520 bytes, nothing beyond.
    // (The registry counts a zero that follows the data in, so none may follow here.)
    const std::wstring stored(300, L'P');
    SetValue(REG_SZ, stored.c_str(), 520);
    ASSERT_TRUE(Read(name));
    EXPECT_EQ(name, std::wstring(260, L'P'));

    // The type is not checked.
    SetValue(REG_BINARY, L"AB", 4);
    ASSERT_TRUE(Read(name));
    EXPECT_EQ(name, L"AB");

    name = L"untouched";
    SetValue(REG_SZ, stored.c_str(), 522);
    EXPECT_FALSE(Read(name));
    EXPECT_EQ(name, L"untouched");
}
