// A program built with a package verification key against the example package and its
// damaged copies: a good package installs; a Setup.sig that is missing or signed by
// another key, and a changed Setup.eif, end at start with the fixed description message;
// a changed language file counts as one that cannot be read; a changed screenshot is not
// shown; a changed, unlisted or added application file stops the install with line 330
// before anything is written. Each time the registry and Program Files are as before.
#include "harness/e2e_test.h"
#include "ui/resource.h"
#include "verifying_package.h"

namespace e2e {
namespace {

const wchar_t kLanguageFailure[] = L"Error: Failed to load the language file.";
const wchar_t kDescriptionFailure[] = L"Error opening the setup ini file.\nTerminating the setup.";
constexpr size_t kCopyStopped = 330;
constexpr size_t kOfferReaderDownload = 333;
constexpr size_t kCompleted = 338;

class SignedPackageTest : public SetupTest {
protected:
    // Nothing of the installation anywhere: as before the program started.
    void ExpectNothingInstalled() {
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
        EXPECT_FALSE(FolderExists(installFolder_));
        EXPECT_FALSE(FolderExists(programGroup_));
        EXPECT_FALSE(FileExists(Join(desktop_, kDesktopShortcut)));
        EXPECT_FALSE(FolderExists(dataFolder_));
    }

    // The program's dialog, with Install pressed once it may be, neither box ticked.
    HWND StartAndInstall(Process& setup, const PackageCopy& copy) {
        const InstallBoxes noBoxes{false, false};
        return SetupTest::StartAndInstall(setup, copy, &noBoxes);
    }
};

TEST_F(SignedPackageTest, GoodPackageInstalls) {
    PackageCopy copy(L"signed-good");
    ASSERT_TRUE(MakeVerifyingPackage(copy, nullptr, KeyHex(L"package-signing-key.hex")));
    const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
    ASSERT_GT(lines.size(), kCompleted);

    Process setup;
    const HWND dialog = StartAndInstall(setup, copy);
    ASSERT_NE(dialog, nullptr);
    // The screenshot, checked against its hash, is shown.
    EXPECT_NE(SendMessageW(Control(dialog, IDC_SCREENSHOT), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    ExpectMessageBox(setup.Id(), dialog, {lines[kOfferReaderDownload], kVersionedTitle}, IDNO);
    ExpectMessageBox(setup.Id(), dialog, {lines[kCompleted], kVersionedTitle}, IDOK);
    EXPECT_EQ(ExitCode(setup), 0u);

    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    for (const wchar_t* name : {L"Setup.exe", L"Setup.sig", L"Setup.eif", L"ExampleViewer.exe",
                                L"Samples\\Sample 2.txt"}) {
        std::string original, installed;
        EXPECT_TRUE(ReadBytes(copy.Path(name), original) &&
                    ReadBytes(Join(installFolder_, name), installed) && original == installed)
            << Narrow(name);
    }
}

// Refused before the description is read: one fixed message, nothing else is done, not
// even the remembered language is written.
TEST_F(SignedPackageTest, PackagesRefusedAtStart) {
    const std::string signingKey = KeyHex(L"package-signing-key.hex");
    std::string otherKey, otherPublic;
    ASSERT_TRUE(MakePackageSigningKeys(otherKey, otherPublic));
    const struct {
        const char* what;
        std::string key;
        std::function<bool(const PackageCopy&)> damage;
    } cases[] = {
        {"Setup.sig missing", signingKey,
         [](const PackageCopy& copy) { return copy.RemoveFile(L"Setup.sig"); }},
        {"Setup.sig signed with another key", otherKey, nullptr},
        {"Setup.sig with a changed hash", signingKey,
         [](const PackageCopy& copy) { return FlipByte(copy, L"Setup.sig", 40); }},
        {"one byte of Setup.eif flipped", signingKey,
         [](const PackageCopy& copy) { return FlipByte(copy, L"Setup.eif", 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageCopy copy(L"signed-refused-at-start");
        ASSERT_TRUE(MakeVerifyingPackage(copy, nullptr, c.key));
        if (c.damage) {
            ASSERT_TRUE(c.damage(copy));
        }
        Process setup;
        Start(setup, copy);
        ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr, {kDescriptionFailure, kAppCaption}),
                  nullptr);
        EXPECT_EQ(ExitCode(setup), 10u);  // the description cannot be read
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSettingsKey));
        ExpectNothingInstalled();
    }
}

// A language file that differs from its hash is one that cannot be read: its message,
// the default language tried (the same file), the message again, and the program ends.
TEST_F(SignedPackageTest, ChangedLanguageFileCannotBeRead) {
    PackageCopy copy(L"signed-language");
    ASSERT_TRUE(MakeVerifyingPackage(copy, nullptr, KeyHex(L"package-signing-key.hex")));
    ASSERT_TRUE(FlipByte(copy, L"Text - English.csv", 200));
    Process setup;
    Start(setup, copy);
    ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr, {kLanguageFailure}), nullptr);
    ASSERT_NE(ExpectMessageBox(setup.Id(), nullptr, {kLanguageFailure}), nullptr);
    EXPECT_EQ(ExitCode(setup), 11u);  // no language file could be loaded
    ExpectNothingInstalled();
}

// Files the install copies: checked after the running check, before anything is written.
TEST_F(SignedPackageTest, InstallStopsAtAFileThatDoesNotMatch) {
    const std::string signingKey = KeyHex(L"package-signing-key.hex");
    const auto unlist = [](const std::string& name) {
        return [name](std::vector<SignedFile>& files) {
            for (auto it = files.begin(); it != files.end(); ++it) {
                if (it->name == name) {
                    files.erase(it);
                    return;
                }
            }
        };
    };
    const struct {
        const char* what;
        ListChange change;
        std::function<bool(const PackageCopy&)> damage;
        std::wstring path;  // named after line 330
        bool screenshotShown;
    } cases[] = {
        {"one byte of an application file flipped", nullptr,
         [](const PackageCopy& copy) { return FlipByte(copy, L"ExampleViewer.exe", 1000); },
         L"ExampleViewer.exe", true},
        {"one byte of the screenshot flipped", nullptr,
         [](const PackageCopy& copy) { return FlipByte(copy, L"screenshot.bmp", 2000); },
         L"screenshot.bmp", false},
        {"a listed data file missing from Setup.sig", unlist("Example Notes.txt"), nullptr,
         L"Example Notes.txt", true},
        {"a file added to a listed folder", nullptr,
         [](const PackageCopy& copy) { return copy.WriteFile(L"Samples\\Extra.txt", "extra"); },
         L"Samples\\Extra.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageCopy copy(L"signed-refused-at-install");
        ASSERT_TRUE(MakeVerifyingPackage(copy, c.change, signingKey));
        if (c.damage) {
            ASSERT_TRUE(c.damage(copy));
        }
        const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
        ASSERT_GT(lines.size(), kCopyStopped);

        Process setup;
        const HWND dialog = StartAndInstall(setup, copy);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(SendMessageW(Control(dialog, IDC_SCREENSHOT), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0,
                  c.screenshotShown);
        ExpectMessageBox(setup.Id(), dialog,
                         {lines[kCopyStopped] + L" " + c.path,
                          kVersionedTitle,
                          MessageIcon::Exclamation,
                          {IDOK}});
        EXPECT_EQ(ExitCode(setup), kCopyStopped);  // the line that stopped the install
        ExpectNothingInstalled();
        // The program's own setting, written at every start, is all there is.
        EXPECT_EQ(RememberedLanguage(), L"English");
    }
}

// Without a key the program reads no Setup.sig at all: a broken one changes nothing.
TEST_F(SignedPackageTest, ProgramWithoutKeyIgnoresSetupSig) {
    PackageCopy copy(L"signed-ignored");
    ASSERT_TRUE(copy.WriteFile(L"Setup.sig", "not a list"));
    ASSERT_TRUE(FlipByte(copy, L"screenshot.bmp", 2000));
    Process setup;
    Start(setup, copy);
    const HWND dialog = Dialog(setup);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(SendMessageW(Control(dialog, IDC_SCREENSHOT), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

}  // namespace
}  // namespace e2e
