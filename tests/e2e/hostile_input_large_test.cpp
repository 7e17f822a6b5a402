// The real Setup.exe against input of unusual size: a language file of 200,000 lines
// and a Setup.eif of several megabytes. Each is loaded or refused cleanly, in bounded time.
#include "harness/e2e_test.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

namespace e2e {
namespace {

constexpr DWORD kGenerousMs = 240000;

class HostileInputLargeTest : public SetupTest {};

TEST_F(HostileInputLargeTest, LanguageFileOf200000LinesLoads) {
    PackageCopy copy(L"hostile-many-lines");
    const std::vector<std::wstring> lines = ReadLanguageLines(copy.Path(L"Text - English.csv"));
    ASSERT_GT(lines.size(), 370u);
    std::string file;
    for (size_t n = 0; n < 200000; ++n) {
        file += std::to_string(n) + ";" +
                (n < lines.size() ? Narrow(lines[n]) : "Line " + std::to_string(n)) + "\r\n";
    }
    ASSERT_TRUE(copy.WriteFile(L"Text - English.csv", file));

    Process setup;
    Start(setup, copy);
    const HWND dialog = WaitForDialog(setup.Id(), kDialogCaption, kGenerousMs);
    ASSERT_NE(dialog, nullptr) << "no dialog within " << kGenerousMs << " ms";
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_INSTALL)), Narrow(lines[356] + L" ..."));
    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

// Three megabytes of comment in front of the example's text: about 37,000 blocks, each
// decrypted twice (start-up and the dialog).
TEST_F(HostileInputLargeTest, DescriptionOfSeveralMegabytesLoads) {
    std::string text;
    const std::string comment = "// " + std::string(76, 'c') + "\n";
    while (text.size() < 3 * 1024 * 1024) text += comment;
    text += ExampleDescriptionText();
    PackageCopy copy(L"hostile-large-eif");
    ASSERT_TRUE(WriteDescription(copy, text));

    Process setup;
    Start(setup, copy);
    const HWND dialog = WaitForDialog(setup.Id(), kDialogCaption, kGenerousMs);
    ASSERT_NE(dialog, nullptr) << "no dialog within " << kGenerousMs << " ms";
    EXPECT_EQ(Narrow(ControlText(dialog, IDC_APPLICATION_TITLE)), Narrow(kVersionedTitle));
    ASSERT_TRUE(PressEscape(dialog));
    EXPECT_EQ(ExitCode(setup), 2u);
}

}  // namespace
}  // namespace e2e
