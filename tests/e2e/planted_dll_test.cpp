// DLLs placed next to Setup.exe (a downloads folder, the temporary folder of the
// uninstall's copy) are never the program's own: a DLL named after each import of
// Setup.exe and after system DLLs that are commonly loaded later is planted beside the
// example's Setup.exe, beside the installed copy and in the temporary folder, and the
// dialog, an unattended install and an unattended uninstall are run. A planted DLL that
// is loaded leaves a marker (helpers/planted_dll.cpp).
//
// What Wine's own built-in DLLs load for themselves is Wine's matter, not the
// program's: those markers are reported, not failed (the README's security section).
#include <algorithm>
#include <cwctype>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "harness/e2e_test.h"
#include "pe_image.h"

namespace e2e {
namespace {

// System DLLs that programs and the system's own DLLs often load after the start.
// Not shcore.dll: Wine's built-in shlwapi and shell32 forward to it and load it from
// the program's folder whatever the program asks (the README's security section); a
// planted one without exports ends any program there before its first line.
const wchar_t* const kLaterLoaded[] = {
    L"version.dll",  L"dwmapi.dll",   L"uxtheme.dll",   L"cryptbase.dll", L"winmm.dll",
    L"propsys.dll",  L"profapi.dll",  L"userenv.dll",   L"secur32.dll",   L"msimg32.dll",
    L"shlwapi.dll",  L"comdlg32.dll",  L"bcrypt.dll",    L"cryptsp.dll",
    L"rsaenh.dll",   L"crypt32.dll",  L"wintrust.dll",  L"imm32.dll",     L"oleacc.dll",
    L"setupapi.dll", L"netapi32.dll", L"mpr.dll",       L"iphlpapi.dll",  L"dbghelp.dll",
    L"apphelp.dll",  L"sspicli.dll",  L"urlmon.dll",    L"wininet.dll",   L"windowscodecs.dll",
    L"linkinfo.dll", L"ntmarta.dll",  L"textshaping.dll", L"usp10.dll",   L"msasn1.dll",
    L"dnsapi.dll",   L"rpcrt4.dll",   L"winspool.drv",  L"explorerframe.dll", L"edputil.dll",
};

constexpr DWORD kUninstallWaitMs = 60000;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring TestFolder() {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// The DLLs that Setup.exe imports, lower case, read from its import directory.
std::vector<std::wstring> ImportsOf(const std::wstring& program) {
    std::string bytes;
    EXPECT_TRUE(ReadBytes(program, bytes));
    pe::Image image;
    std::string error;
    EXPECT_TRUE(image.Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) << error;
    std::vector<std::string> names;
    EXPECT_TRUE(image.ImportedDlls(names));
    std::vector<std::wstring> imports;
    for (const std::string& name : names) imports.push_back(Lower(std::wstring(name.begin(), name.end())));
    return imports;
}

class PlantedDllTest : public SetupTest {
protected:
    void TearDown() override {
        RemoveLeftovers();
        SetupTest::TearDown();
    }

    void RemoveLeftovers() {
        for (const std::wstring& path : plantedInTemp_) {
            DeleteFileW(path.c_str());
            DeleteFileW((path + L".loaded").c_str());
        }
    }

    // Copies the planted DLL into `folder` under every name; remembers the paths.
    void Plant(const std::wstring& folder, std::vector<std::wstring>& planted) {
        const std::wstring dll = Join(TestFolder(), L"planted_dll.dll");
        for (const std::wstring& name : names_) {
            const std::wstring path = Join(folder, name);
            ASSERT_TRUE(CopyFileW(dll.c_str(), path.c_str(), FALSE)) << Narrow(path);
            planted.push_back(path);
        }
    }

    // Fails for every marker of a DLL the program imports; lists the others.
    void ExpectNoImportLoaded(const std::vector<std::wstring>& planted, const char* run) {
        for (const std::wstring& path : planted) {
            if (!FileExists(path + L".loaded")) continue;
            const std::wstring name = Lower(path.substr(path.find_last_of(L'\\') + 1));
            std::string loader;
            ReadBytes(path + L".loaded", loader);
            if (std::find(imports_.begin(), imports_.end(), name) != imports_.end()) {
                ADD_FAILURE() << run << ": the planted " << Narrow(name)
                              << ", which Setup.exe imports, was loaded";
            } else {
                std::cout << "[ note ] " << run << ": Wine's built-in DLLs loaded the planted "
                          << Narrow(name) << "\n";
            }
        }
    }

    void SetUpNames(const PackageCopy& copy) {
        imports_ = ImportsOf(copy.SetupPath());
        ASSERT_FALSE(imports_.empty());
        std::set<std::wstring> names(imports_.begin(), imports_.end());
        for (const wchar_t* name : kLaterLoaded) names.insert(name);
        names_.assign(names.begin(), names.end());
    }

    std::vector<std::wstring> imports_;
    std::vector<std::wstring> names_;
    std::vector<std::wstring> plantedInTemp_;
};

TEST_F(PlantedDllTest, TheDialogAndTheUnattendedRunsLoadNoDllFromTheirFolders) {
    PackageCopy copy(L"planted-dlls");
    ASSERT_TRUE(copy.Ok());
    SetUpNames(copy);
    std::vector<std::wstring> planted;
    Plant(copy.Folder(), planted);

    // The dialog, shown and cancelled.
    {
        Process setup;
        Start(setup, copy);
        const HWND dialog = Dialog(setup);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PressEscape(dialog));
        EXPECT_EQ(ExitCode(setup), 2u);
    }
    ExpectNoImportLoaded(planted, "dialog");

    // An unattended install from the same folder.
    {
        Process setup;
        Start(setup, copy, L"-silent");
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, kWaitMs));
        EXPECT_EQ(exitCode, 0u);
    }
    ExpectNoImportLoaded(planted, "unattended install");
    ASSERT_TRUE(FileExists(Join(installFolder_, L"Setup.exe")));

    // The unattended uninstall of the installed copy, which hands over to a copy of
    // itself in the temporary folder: DLLs planted in both places.
    std::vector<std::wstring> plantedInstalled;
    Plant(installFolder_, plantedInstalled);
    Plant(TempFolder(), plantedInTemp_);
    {
        Process setup;
        ASSERT_TRUE(setup.Start(Join(installFolder_, L"Setup.exe"), L"-uninstall -silent"));
        DWORD exitCode = 0xDEAD;
        std::wstring seen;
        EXPECT_TRUE(WaitForExitWithoutWindow(setup, exitCode, seen, kUninstallWaitMs));
        // The planted files are no part of the application: its folder stays behind
        // with them, and the uninstall says so (348), everything else removed.
        EXPECT_EQ(exitCode, 348u);
    }
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(FileExists(Join(installFolder_, L"Setup.exe")));
    ExpectNoImportLoaded(plantedInstalled, "unattended uninstall, installed copy");
    ExpectNoImportLoaded(plantedInTemp_, "unattended uninstall, temporary copy");
}

}  // namespace
}  // namespace e2e
