// RegistryAccess on the real registry: each test works below a key of its own under
// HKEY_CURRENT_USER\Software\VaroreRegLangTest and removes it.
#include "registry/registry_access.h"

#include "test_support/registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr wchar_t kTestRoot[] = L"Software\\VaroreRegLangTest";

using test_support::RegistryKeyExists;

// The raw type and bytes of a value, or type REG_NONE with no data when it is missing.
struct RawValue {
    DWORD type = REG_NONE;
    std::wstring text;  // the data as UTF-16 code units
    DWORD number = 0;
    bool exists = false;
};

RawValue ReadRaw(HKEY root, const std::wstring& subKey, const std::wstring& name) {
    RawValue value;
    BYTE data[2048] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(root, subKey.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                     data, &size) != ERROR_SUCCESS) {
        return value;
    }
    value.exists = true;
    value.text.assign(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    if (size >= sizeof(DWORD)) memcpy(&value.number, data, sizeof(DWORD));
    return value;
}

void SetRaw(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD type,
            const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class RegistryAccessTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        subKey_ = std::wstring(kTestRoot) + L"\\" + std::wstring(name.begin(), name.end());
        path_ = L"HKEY_CURRENT_USER\\" + subKey_;
        RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);  // only goes when no other test's key is left
    }

    RegistryAccess registry_;
    std::wstring subKey_;  // below HKEY_CURRENT_USER
    std::wstring path_;    // the same as a RegistryPath
};

TEST_F(RegistryAccessTest, RootKeysByCaseSensitivePrefix) {
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_LOCAL_MACHINE\\Software"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_CURRENT_USER"), HKEY_CURRENT_USER);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_CLASSES_ROOT\\x"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_USERSxyz"), HKEY_USERS);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_PERFORMANCE_DATA"), HKEY_PERFORMANCE_DATA);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_CURRENT_CONFIG\\x"), HKEY_CURRENT_CONFIG);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKEY_DYN_DATA"), HKEY_DYN_DATA);
    EXPECT_EQ(registry_.RootKeyFromPath(L"HKCU\\Software"), nullptr);
    EXPECT_EQ(registry_.RootKeyFromPath(L"hkey_current_user\\Software"), nullptr);
}

TEST_F(RegistryAccessTest, WritesCreateEveryMissingKeyAndReadBack) {
    const std::wstring deep = path_ + L"\\A\\B\\C";
    EXPECT_TRUE(registry_.WriteString(deep, L"Language", L"Deutsch \x00FC"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\A\\B\\C"));
    EXPECT_EQ(registry_.ReadString(deep, L"Language"), L"Deutsch \x00FC");
    const RawValue text = ReadRaw(HKEY_CURRENT_USER, subKey_ + L"\\A\\B\\C", L"Language");
    EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(text.text, std::wstring(L"Deutsch \x00FC") + L'\0');  // terminating zero stored

    EXPECT_TRUE(registry_.WriteDword(path_, L"Count", 0xDEADBEEFu));
    const RawValue number = ReadRaw(HKEY_CURRENT_USER, subKey_, L"Count");
    EXPECT_EQ(number.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number.number, 0xDEADBEEFu);

    // A trailing backslash names the same key.
    EXPECT_TRUE(registry_.WriteString(path_ + L"\\", L"Trailing", L"yes"));
    EXPECT_EQ(registry_.ReadString(path_, L"Trailing"), L"yes");
    EXPECT_EQ(registry_.ReadString(path_ + L"\\", L"Language"), L"");
}

TEST_F(RegistryAccessTest, ReadsOnlyRegSzThatFitsTheBuffer) {
    const std::wstring chars199(199, L'x');
    const std::wstring chars200(200, L'y');
    EXPECT_TRUE(registry_.WriteString(path_, L"199", chars199));
    EXPECT_TRUE(registry_.WriteString(path_, L"200", chars200));
    EXPECT_EQ(registry_.ReadString(path_, L"199"), chars199);
    EXPECT_EQ(registry_.ReadString(path_, L"200"), L"");

    // Stored without a terminating zero: the stored characters, never more.
    SetRaw(HKEY_CURRENT_USER, subKey_, L"NoZero", REG_SZ, L"abcdefgh", 5 * sizeof(wchar_t));
    EXPECT_EQ(registry_.ReadString(path_, L"NoZero"), L"abcde");
    SetRaw(HKEY_CURRENT_USER, subKey_, L"NoZero199", REG_SZ, chars199.c_str(), 199 * 2);
    EXPECT_EQ(registry_.ReadString(path_, L"NoZero199"), chars199);
    SetRaw(HKEY_CURRENT_USER, subKey_, L"NoZero200", REG_SZ, chars200.c_str(), 200 * 2);
    EXPECT_EQ(registry_.ReadString(path_, L"NoZero200"), L"");
    SetRaw(HKEY_CURRENT_USER, subKey_, L"OddBytes", REG_SZ, "a\0b", 3);
    EXPECT_EQ(registry_.ReadString(path_, L"OddBytes"), L"a");

    const DWORD number = 7;
    SetRaw(HKEY_CURRENT_USER, subKey_, L"Dword", REG_DWORD, &number, sizeof number);
    SetRaw(HKEY_CURRENT_USER, subKey_, L"Expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    SetRaw(HKEY_CURRENT_USER, subKey_, L"Multi", REG_MULTI_SZ, L"a\0b\0", 10);
    SetRaw(HKEY_CURRENT_USER, subKey_, L"Binary", REG_BINARY, "ab\0\0", 4);
    for (const wchar_t* name : {L"Dword", L"Expand", L"Multi", L"Binary", L"Missing"}) {
        EXPECT_EQ(registry_.ReadString(path_, name), L"") << name[0];
    }
    EXPECT_EQ(registry_.ReadString(path_ + L"\\MissingKey", L"199"), L"");
}

// The read that creates nothing: the same value as ReadString where the key exists, and
// empty text with no key made where it does not.
TEST_F(RegistryAccessTest, ReadExistingStringCreatesNoKey) {
    EXPECT_TRUE(registry_.WriteString(path_, L"Language", L"German"));
    EXPECT_EQ(registry_.ReadExistingString(path_, L"Language"), L"German");
    EXPECT_EQ(registry_.ReadExistingString(path_ + L"\\", L"Language"), L"German");
    EXPECT_EQ(registry_.ReadExistingString(path_, L"Missing"), L"");
    const std::wstring chars200(200, L'y');
    EXPECT_TRUE(registry_.WriteString(path_, L"200", chars200));
    EXPECT_EQ(registry_.ReadExistingString(path_, L"200"), L"");

    for (const wchar_t* missing : {L"\\Missing", L"\\Missing\\Deeper"}) {
        EXPECT_EQ(registry_.ReadExistingString(path_ + missing, L"Language"), L"");
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Missing"));
    }
    EXPECT_EQ(registry_.ReadExistingString(L"HKCU\\Software", L"Language"), L"");
}

TEST_F(RegistryAccessTest, PathsNamingNoKeyFailAndTouchNothing) {
    ASSERT_TRUE(registry_.WriteString(path_, L"Value", L"kept"));
    const std::wstring tail = subKey_ + L"\\Made";
    const std::wstring refused[] = {
        L"hkey_current_user\\" + tail,    // lower case
        L"HKCU\\" + tail,                 // short form
        L"HKEY_CURRENT_USERxyz",          // longer than the root name, no backslash
        path_ + L"\\\\Made",              // empty key name: would stop at path_
        path_ + L"\\Made\\\\Deeper",      // stops after creating Made
        L"HKEY_CURRENT_USER\\\\" + tail,  // empty first key name
    };
    for (const std::wstring& keyPath : refused) {
        const std::string shown(keyPath.begin(), keyPath.end());
        EXPECT_FALSE(registry_.OpenKeyPath(keyPath)) << shown;
        EXPECT_FALSE(registry_.WriteString(keyPath, L"Value", L"overwritten")) << shown;
        EXPECT_FALSE(registry_.WriteDword(keyPath, L"Value", 1)) << shown;
        EXPECT_EQ(registry_.ReadString(keyPath, L"Value"), L"") << shown;
        EXPECT_FALSE(registry_.DeleteValue(keyPath + L"\\Value")) << shown;
        EXPECT_FALSE(registry_.DeleteKey(keyPath + L"\\Made")) << shown;
    }
    EXPECT_EQ(registry_.ReadString(path_, L"Value"), L"kept");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, tail));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, L"HKEY_CURRENT_USERxyz"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"));
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, L"", L"Value").exists);
}

TEST_F(RegistryAccessTest, KeyThatCannotBeCreatedStopsTheOperation) {
    ASSERT_TRUE(registry_.WriteString(path_, L"Value", L"kept"));
    // Key names are limited to 255 characters, so the walk cannot go on past this one.
    const std::wstring tooLong = path_ + L"\\" + std::wstring(300, L'k') + L"\\Below";
    EXPECT_FALSE(registry_.OpenKeyPath(tooLong));
    EXPECT_FALSE(registry_.WriteString(tooLong, L"Value", L"overwritten"));
    EXPECT_FALSE(registry_.DeleteValue(tooLong + L"\\Value"));
    EXPECT_EQ(registry_.ReadString(tooLong, L"Value"), L"");
    EXPECT_EQ(registry_.ReadString(path_, L"Value"), L"kept");
}

TEST_F(RegistryAccessTest, RootNameAloneNamesTheRootKey) {
    // A value directly in HKEY_CURRENT_USER, named after this test so nothing else is touched.
    const std::wstring name = L"VaroreRegLangTestRootValue";
    EXPECT_TRUE(registry_.WriteString(L"HKEY_CURRENT_USER", name, L"at the root"));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, L"", name).text, std::wstring(L"at the root") + L'\0');
    EXPECT_EQ(registry_.ReadString(L"HKEY_CURRENT_USER\\", name), L"at the root");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"));
    EXPECT_TRUE(registry_.DeleteValue(L"HKEY_CURRENT_USER\\" + name));
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, L"", name).exists);

    // The handle is the caller's own: closing it leaves the predefined key usable.
    EXPECT_TRUE(registry_.OpenKeyPath(L"HKEY_CURRENT_USER"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, L"Software"));

    // Letters between the root name and the first backslash are dropped.
    EXPECT_TRUE(registry_.WriteString(L"HKEY_CURRENT_USERxyz\\" + subKey_, L"Extra", L"1"));
    EXPECT_EQ(registry_.ReadString(path_, L"Extra"), L"1");
}

TEST_F(RegistryAccessTest, DeletesKeysAndValuesNotFoundCountsAsGone) {
    ASSERT_TRUE(registry_.WriteString(path_ + L"\\Sub", L"Value", L"x"));
    ASSERT_TRUE(registry_.WriteString(path_ + L"\\Parent\\Child", L"Value", L"x"));

    EXPECT_TRUE(registry_.DeleteValue(path_ + L"\\Sub\\ Value "));  // name trimmed
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, subKey_ + L"\\Sub", L"Value").exists);
    EXPECT_TRUE(registry_.DeleteValue(path_ + L"\\Sub\\Value"));  // already gone
    EXPECT_TRUE(registry_.DeleteKey(path_ + L"\\Sub"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Sub"));
    EXPECT_TRUE(registry_.DeleteKey(path_ + L"\\Sub"));  // already gone

    // A key with subkeys stays.
    EXPECT_FALSE(registry_.DeleteKey(path_ + L"\\Parent"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child"));

    // Missing keys above the item are created by the walk and stay.
    EXPECT_TRUE(registry_.DeleteValue(path_ + L"\\New1\\New2\\Value"));
    EXPECT_TRUE(registry_.DeleteKey(path_ + L"\\New3\\Key"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\New1\\New2"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\New3"));

    // Nothing named: no backslash, a root alone, or two trailing backslashes.
    EXPECT_FALSE(registry_.DeleteKey(L"HKEY_CURRENT_USER"));
    EXPECT_FALSE(registry_.DeleteValue(L"Value"));
    EXPECT_FALSE(registry_.DeleteKey(L"HKEY_CURRENT_USER\\"));
    EXPECT_FALSE(registry_.DeleteValue(L"HKEY_CURRENT_USER\\"));
    EXPECT_FALSE(registry_.DeleteKey(path_ + L"\\Parent\\Child\\\\"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child"));
}

TEST_F(RegistryAccessTest, TrailingBackslashNamesTheKeyItselfOrItsDefaultValue) {
    ASSERT_TRUE(registry_.WriteString(path_ + L"\\Parent\\Child", L"", L"default"));
    ASSERT_TRUE(registry_.WriteString(path_ + L"\\Parent\\Child", L"Value", L"x"));

    // A value path ending in a backslash: the default value, and only that.
    EXPECT_TRUE(registry_.DeleteValue(path_ + L"\\Parent\\Child\\\r"));
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child", L"").exists);
    EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child", L"Value").exists);

    // A key path ending in a backslash: the key it names; one with a subkey stays.
    EXPECT_FALSE(registry_.DeleteKey(path_ + L"\\Parent\\"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child"));
    EXPECT_TRUE(registry_.DeleteKey(path_ + L"\\Parent\\Child\\"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Parent\\Child"));
    EXPECT_TRUE(registry_.DeleteKey(path_ + L"\\Parent\\  "));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Parent"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, subKey_));
}

}  // namespace
