// The vendor's name on Setup.exe: the version information and the icon, as the file's
// properties show them (GetFileVersionInfoW), of the example's Setup.exe (built with
// the defaults) and of one built with a vendor's values (tests/e2e/CMakeLists.txt:
// branded_setup).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/e2e_test.h"
#include "ui/resource.h"

#ifndef SETUP_BRANDED_EXE
#error "SETUP_BRANDED_EXE must name the branded Setup.exe (tests/e2e/CMakeLists.txt)"
#endif

namespace e2e {
namespace {

// Fields of one file's version resource. `read` turns true only once the fixed part has been
// found, and `texts` keeps just the string values that were present, in the order they were
// queried.
struct VersionInfo {
    bool read = false;
    VS_FIXEDFILEINFO fixed = {};
    // Looks the name up by exact match; a value the file lacks comes back as "(none)", so the
    // failing comparison prints a readable text.
    std::wstring Text(const wchar_t* name) const {
        for (const auto& [key, value] : texts) {
            if (key == name) return value;
        }
        return L"(none)";
    }
    std::vector<std::pair<std::wstring, std::wstring>> texts;
};

// Reads the size first, then the whole block. Any failure returns with `read` still false, which
// stops the test at its ASSERT. Strings are looked up only in the 040904B0 table, so values stored
// under another one count as missing.
VersionInfo ReadVersionInfo(const std::wstring& path) {
    VersionInfo info;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return info;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return info;
    void* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query yields the fixed-size part; a shorter result is treated as unreadable rather
    // than copied past its end.
    if (!VerQueryValueW(block.data(), L"\\", &fixed, &fixedSize) || fixedSize < sizeof info.fixed)
        return info;
    info.fixed = *static_cast<VS_FIXEDFILEINFO*>(fixed);
    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"OriginalFilename",
          L"ProductName", L"ProductVersion", L"LegalCopyright"}) {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        // `text` points into `block`, so the value is copied into a wstring before the block is
        // freed on return.
        if (VerQueryValueW(block.data(), query.c_str(), &text, &length) && text) {
            info.texts.emplace_back(name, static_cast<const wchar_t*>(text));
        }
    }
    info.read = true;
    return info;
}

// The pixel sizes of the images of icon group 128.
std::vector<int> IconSizes(const std::wstring& path) {
    std::vector<int> sizes;
    // Loaded as a data file, so none of its code runs, yet its resources can still be found.
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return sizes;
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDI_SETUP), RT_GROUP_ICON);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* group = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD length = found ? SizeofResource(module, found) : 0;
    // The group is a 6-byte header, with the image count little-endian in bytes 4 and 5, followed
    // by 14-byte entries whose first byte is the width, 0 standing for 256. The loop stops when
    // the count or the resource bytes run out: length 34 with count 3 reads 2 entries, since
    // 6+14*3=48 exceeds 34.
    if (group && length >= 6) {
        const int count = group[4] | (group[5] << 8);
        for (int i = 0; i < count && 6u + 14u * (i + 1) <= length; ++i) {
            sizes.push_back(group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
        }
    }
    FreeLibrary(module);
    // Sorted so the check does not depend on the order of the entries.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

TEST(VersionInfoTest, SetupExeCarriesTheVersionInformationAndIconItWasBuiltWith) {
    struct Case {
        std::wstring path;
        const wchar_t* product;
        const wchar_t* company;
        const wchar_t* version;
        const wchar_t* copyright;
        WORD numbers[4];
        std::vector<int> iconSizes;
    };
    const Case cases[] = {
        {Join(PackageFolder(), L"Setup.exe"),
         L"Varore's Setup",
         L"Varore's Projects",
         L"1.0.0.0",
         L"Varore's Projects",
         {1, 0, 0, 0},
         {16, 32, 48}},
        {SETUP_BRANDED_EXE,
         L"Acme Viewer Setup",
         L"M\x00FCller & S\x00F6hne \"Werkzeuge\" GmbH",
         L"2.5.17.0",
         L"\x00A9 2026 M\x00FCller & S\x00F6hne, C:\\Acme",
         {2, 5, 17, 0},
         {16, 64}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(Narrow(item.path));
        const VersionInfo info = ReadVersionInfo(item.path);
        ASSERT_TRUE(info.read);
        EXPECT_EQ(info.fixed.dwSignature, 0xFEEF04BDu);
        for (const DWORD pair : {info.fixed.dwFileVersionMS, info.fixed.dwProductVersionMS}) {
            EXPECT_EQ(HIWORD(pair), item.numbers[0]);
            EXPECT_EQ(LOWORD(pair), item.numbers[1]);
        }
        for (const DWORD pair : {info.fixed.dwFileVersionLS, info.fixed.dwProductVersionLS}) {
            EXPECT_EQ(HIWORD(pair), item.numbers[2]);
            EXPECT_EQ(LOWORD(pair), item.numbers[3]);
        }
        // The product name also serves as the file description, and one version text as both
        // FileVersion and ProductVersion.
        EXPECT_EQ(Narrow(info.Text(L"ProductName")), Narrow(item.product));
        EXPECT_EQ(Narrow(info.Text(L"FileDescription")), Narrow(item.product));
        EXPECT_EQ(Narrow(info.Text(L"CompanyName")), Narrow(item.company));
        EXPECT_EQ(Narrow(info.Text(L"FileVersion")), Narrow(item.version));
        EXPECT_EQ(Narrow(info.Text(L"ProductVersion")), Narrow(item.version));
        EXPECT_EQ(Narrow(info.Text(L"LegalCopyright")), Narrow(item.copyright));
        EXPECT_EQ(Narrow(info.Text(L"OriginalFilename")), "Setup.exe");
        // Compared with the sorted sizes, so the expected lists are written in ascending order.
        EXPECT_EQ(IconSizes(item.path), item.iconSizes);
    }
}

}  // namespace
}  // namespace e2e
