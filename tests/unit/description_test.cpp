/*
 * Pins down how SetupDescription reads a text of bracketed keys: GetValue and FindKey lookups,
 * StripComments, expansion of $name$ placeholders into folder texts or key values, the cycle and
 * size limits of that expansion, the end-key check of LoadText, the named accessors, and the
 * first/next walks over registry settings and file lists. The helpers set a raw text with
 * SetDescriptionText, and FixedFolders supplies fixed folder texts so expected strings do not
 * depend on the machine. One test compares ExpandPlaceholders on thousands of random texts with
 * ExpandOneByOne, which applies the same rules a placeholder at a time.
 */
#include "description/setup_description.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../support/placeholder_rules.h"
#include "common/text.h"
#include "description/ansi_text.h"

namespace {

// Fixed folder texts for the placeholders instead of the platform's.
ShellFolders TestFolders() {
    // Only the temp folder ends in a backslash, so the tests show that a folder text is inserted
    // exactly as written: "$Temp Folder$x" becomes "C:\TEMP\x" with no separator added or removed.
    ShellFolders folders;
    folders.programFiles = L"C:\\Program Files";
    folders.temp = L"C:\\TEMP\\";
    folders.desktop = L"C:\\Desktop";
    folders.documents = L"C:\\Documents";
    folders.startMenu = L"C:\\Start Menu\\Programs";
    return folders;
}

// A description whose placeholders name those folders, or others given.
class FixedFolders : public SetupDescription {
public:
    // The default argument builds the standard test folders for each description; tests that need
    // a folder holding a dollar sign, a placeholder or nothing at all pass their own ShellFolders.
    explicit FixedFolders(const ShellFolders& folders = TestFolders()) : SetupDescription(folders) {}
};

// Sets the text directly instead of through LoadText, so texts without an "[End]" key can be
// queried and placeholders in them stay as written.
SetupDescription WithText(const std::wstring& text) {
    SetupDescription description;
    description.SetDescriptionText(text);
    return description;
}

// Takes the description by value so every call starts from a fresh FixedFolders; the outcome of
// ExpandPlaceholders is not checked, so a cycle would return the input unchanged.
std::wstring Expanded(const std::wstring& text, FixedFolders description = FixedFolders()) {
    description.SetDescriptionText(text);
    description.ExpandPlaceholders();
    return description.GetDescriptionText();
}

}  // namespace

// A value runs from its marker to the next "[", without leading or trailing blanks and line feeds,
// and its items are its lines counted from 0. Only the first marker of a name counts, and names
// match with letter case. A carriage return stays inside an item unless it ends the value: in
// "[K]\r\none\r\ntwo\r\n[L]" item 0 is "one\r" but item 1 is "two". An empty line is an item of
// its own; an item past the end or below 0 is empty.
TEST(SetupDescription, GetValueFollowsTheKeySyntax) {
    struct Case {
        const wchar_t* text;
        const wchar_t* key;
        int item;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"[Publisher]\nFirst\n[Publisher]\nSecond", L"Publisher", 0, L"First"},
        {L"[A]x[B]y", L"A", 0, L"x"},
        {L"[A]x[B]y", L"B", 0, L"y"},
        {L"[K]\n\nvalue\n\n[L]", L"K", 0, L"value"},
        {L"[K]\r\none\r\ntwo\r\n[L]", L"K", 0, L"one\r"},
        {L"[K]\r\none\r\ntwo\r\n[L]", L"K", 1, L"two"},
        {L"[K]\none\ntwo", L"K", 2, L""},
        {L"[K]\none\n\nthree", L"K", 1, L""},
        {L"[K]\none\n\nthree", L"K", 2, L"three"},
        {L"[K]\none", L"K", -1, L""},
        {L"[K]\none", L"Missing", 0, L""},
        {L"[K]\none", L"k", 0, L""},
        {L"ignored text [K] \t value \n", L"K", 0, L"value"},
        {L"[K]", L"K", 0, L""},
        {L"[K]a ] b", L"K", 0, L"a ] b"},
        {L"[]empty name", L"", 0, L"empty name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithText(c.text).GetValue(c.key, c.item), c.expected) << c.text << " / " << c.key;
    }
    // FindKey returns the index just past the closing bracket, where the value starts: in "ab[K]x"
    // the "]" is at 4, so 5; a name without a marker gives -1.
    EXPECT_EQ(WithText(L"ab[K]x").FindKey(L"K"), 5);
    EXPECT_EQ(WithText(L"ab[K]x").FindKey(L"X"), -1);
}

// Each "//" removes the text up to the next line feed, which stays; a carriage return in between
// goes too, so "//b\r\nc" leaves "\nc". The rule applies inside values as well, so a web address
// keeps only "http:".
TEST(SetupDescription, StripCommentsRemovesUpToTheLineFeed) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a//b\nc", L"a\nc"},
        {L"x // to the end", L"x "},
        {L"//a\n//b\r\nc", L"\n\nc"},
        {L"[Website Home]\nhttp://example.com\n", L"[Website Home]\nhttp:\n"},
        {L"a///b\nc//", L"a\nc"},
        {L"a/b/c", L"a/b/c"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SetupDescription description = WithText(c.first);
        description.StripComments();
        EXPECT_EQ(description.GetDescriptionText(), c.second) << c.first;
    }
}

// "$name$" takes the folder text when the name is one of the four folder names, matched with
// letter case, and otherwise item 0 of the key of that name; an unknown name becomes empty. A "$"
// without a partner stays, so "a$Temp Folder$b$c" keeps its last dollar sign. The lowercase
// "program files folder" is no folder name and reads the key, giving "k".
TEST(SetupDescription, ExpandPlaceholdersInsertsFoldersAndKeyValues) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"$Program Files Folder$\\Example", L"C:\\Program Files\\Example"},
        {L"$Temp Folder$x|$Desktop Folder$|$Startmenu Folder$",
         L"C:\\TEMP\\x|C:\\Desktop|C:\\Start Menu\\Programs"},
        {L"a$Absent$b", L"ab"},
        {L"a$$b", L"ab"},
        {L"a$b", L"a$b"},
        {L"a$Temp Folder$b$c", L"aC:\\TEMP\\b$c"},
        {L"[program files folder]k\n$program files folder$", L"[program files folder]k\nk"},
        // A key taken before or after its own placeholder was expanded in place.
        {L"[A]$B$\\x\n[B]$Program Files Folder$\n",
         L"[A]C:\\Program Files\\x\n[B]C:\\Program Files\n"},
        {L"[B]$Program Files Folder$\n[A]$B$\\x\n",
         L"[B]C:\\Program Files\n[A]C:\\Program Files\\x\n"},
        // The same key twice, and nested, is no cycle.
        {L"[A]$C$-$C$\n[C]c", L"[A]c-c\n[C]c"},
        {L"[A]$B$$B$\n[B]$C$\n[C]c", L"[A]cc\n[B]c\n[C]c"},
        // Names with brackets: "[]" and "[]]" begin at the same "[", with values of their own.
        {L"$$|$]$\n[]]]x", L"]]x|]x\n[]]]x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expanded(c.first), c.second) << c.first;

    // A folder that contains a dollar sign is scanned again; a missing folder vanishes.
    ShellFolders folders = TestFolders();
    // An inserted folder text is scanned like the rest: "D$X$" becomes "D" plus the value of key
    // X, giving "Dx", and the empty start menu text inserts nothing after the "|".
    folders.desktop = L"D$X$";
    folders.startMenu = L"";
    EXPECT_EQ(Expanded(L"[X]x\n$Desktop Folder$|$Startmenu Folder$", FixedFolders(folders)),
              L"[X]x\nDx|");
}

// A placeholder whose value needs itself, directly or through other keys, makes ExpandPlaceholders
// return Cycle without touching the text. LoadText then fails and clears the description, so
// GetInstallFolder gives an empty string.
TEST(SetupDescription, PlaceholderCyclesFailTheLoad) {
    const wchar_t* const cycles[] = {
        L"[A]\nx$A$y\n",
        L"[A]\n$B$\n[B]\n$A$\n",
        L"[A]a$B$\n[B]b$C$\n[C]c$A$\n",
        // The folder would be created at the root of the drive: "\App\App".
        L"[Install Folder]\n$Base$\\App\n[Base]\n$Install Folder$\n",
        // Item 0 of the key runs into its own placeholder.
        L"[A] $A$\n",
        // A placeholder that begins inside a value inserted for the same name.
        L"$K$$x\n[K]a$K\n",
    };
    for (const wchar_t* text : cycles) {
        FixedFolders description;
        description.SetDescriptionText(text);
        EXPECT_EQ(description.ExpandPlaceholders(), ExpansionOutcome::Cycle) << text;
        EXPECT_EQ(description.GetDescriptionText(), text);  // left as it was

        FixedFolders loaded;
        // The appended end key is valid, so only the cycle can make the load fail.
        EXPECT_FALSE(loaded.LoadText(std::wstring(text) + L"[End]\nEnd\n")) << text;
        EXPECT_EQ(loaded.GetDescriptionText(), L"");
        EXPECT_EQ(loaded.GetInstallFolder(), L"");
    }

    // A temp folder text naming its own placeholder would grow on every rescan, and is reported as
    // a cycle as well.
    ShellFolders folders = TestFolders();
    folders.temp = L"T$Temp Folder$";
    FixedFolders description(folders);
    description.SetDescriptionText(L"<$Temp Folder$>");
    EXPECT_EQ(description.ExpandPlaceholders(), ExpansionOutcome::Cycle);
}

// Each key Ki holds two placeholders of the next key, so K0 would expand to 10 × 2^40 characters;
// ExpandPlaceholders reports TooLarge, and LoadText fails and leaves an empty text.
TEST(SetupDescription, ExponentialNestingFailsTheLoadQuickly) {
    // K0 doubles K1, which doubles K2 ... : 2^40 copies if nothing stopped it.
    std::wstring text = L"[End]\nEnd\n[Big]\n$K0$\n";
    for (int i = 0; i < 40; ++i) {
        text += L"[K" + std::to_wstring(i) + L"]$K" + std::to_wstring(i + 1) + L"$$K" +
                std::to_wstring(i + 1) + L"$\n";
    }
    text += L"[K40]0123456789\n";
    FixedFolders description;
    description.SetDescriptionText(text);
    EXPECT_EQ(description.ExpandPlaceholders(), ExpansionOutcome::TooLarge);
    EXPECT_FALSE(description.LoadText(text));
    EXPECT_EQ(description.GetDescriptionText(), L"");

    // Sixteen doublings stay inside the bound and expand completely.
    std::wstring smaller = L"[End]\nEnd\n[Big]\n$K0$\n";
    for (int i = 0; i < 16; ++i) {
        smaller += L"[K" + std::to_wstring(i) + L"]$K" + std::to_wstring(i + 1) + L"$$K" +
                   std::to_wstring(i + 1) + L"$\n";
    }
    smaller += L"[K16]0123456789\n";
    ASSERT_TRUE(description.LoadText(smaller));
    // K16 is 10 characters and each of the 16 levels doubles it, so Big holds 10 << 16 = 655,360
    // characters.
    EXPECT_EQ(description.GetValue(L"Big", 0).size(), 10u << 16);
}

TEST(SetupDescription, LargeDescriptionsExpandEveryPlaceholder) {
    // A value of several megabytes does not count against the bound.
    const std::wstring big = L"[Install Folder]\n$Program Files Folder$\\App\n[Big]\n" +
                             std::wstring(3u << 20, L'x') + L"\n[End]\nEnd\n";
    FixedFolders description;
    // The install folder is expanded although the text holds 3 << 20 = 3,145,728 plain characters,
    // so text size alone does not trip the limit.
    ASSERT_TRUE(description.LoadText(big));
    EXPECT_EQ(description.GetInstallFolder(), L"C:\\Program Files\\App");
    EXPECT_EQ(description.GetValue(L"Big", 0).size(), 3u << 20);

    // 1,000 placeholders in one key, each one expanded (before: 523 stayed as written).
    std::wstring many = L"[Application title]\nExample Viewer\n[Many]\n";
    for (int i = 0; i < 1000; ++i) many += L"$Application title$ ";
    many += L"\n[End]\nEnd\n";
    ASSERT_TRUE(description.LoadText(many));
    EXPECT_EQ(description.GetDescriptionText().find(L'$'), std::wstring::npos);

    // Then 400 registry settings that name the installation folder: every one expanded,
    // whichever comes first, the folder's key or the settings.
    std::wstring settings = L"[Uninstall registry settings]\nHKEY_CURRENT_USER\\Software\\App\n";
    for (int i = 0; i < 400; ++i) {
        settings += L"REG_SZ:V" + std::to_wstring(i) + L"=$Install Folder$\\doc" +
                    std::to_wstring(i) + L"\n";
    }
    const std::wstring folderKey = L"[Install Folder]\n$Program Files Folder$\\App\n";
    // The folder key comes before and after its users, so the result must not depend on which key
    // the expansion reaches first.
    for (const std::wstring& text : {folderKey + many + settings, many + settings + folderKey}) {
        ASSERT_TRUE(description.LoadText(text + L"[End]\nEnd\n"));
        std::wstring type, keyPath, name, data;
        int count = 0;
        // Settings come back in text order, so the counter matches the index written into each
        // data value: setting i ends in "\doc" and i.
        for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, name, data);
             more; more = description.GetNextUninstallRegistrySetting(type, keyPath, name, data)) {
            EXPECT_EQ(data, L"C:\\Program Files\\App\\doc" + std::to_wstring(count));
            ++count;
        }
        EXPECT_EQ(count, 400);
    }

    // 100,000 placeholders in a description of several megabytes.
    std::wstring huge = L"[Install Folder]\n$Program Files Folder$\\App\n[Files]\n";
    for (int i = 0; i < 100000; ++i) {
        huge += L"$Install Folder$\\" + std::wstring(20, L'f') + std::to_wstring(i) + L"\n";
    }
    huge += L"[Filler]\n" + std::wstring(3u << 20, L'y') + L"\n[End]\nEnd\n";
    ASSERT_TRUE(description.LoadText(huge));
    EXPECT_EQ(description.GetValue(L"Files", 99999),
              L"C:\\Program Files\\App\\" + std::wstring(20, L'f') + L"99999");
}

// Texts made of the pieces that matter (markers, placeholders, line feeds, blanks, stray
// brackets and dollar signs), expanded both ways: whenever the expansion succeeds, it gives
// the same text as the rules applied one placeholder at a time.
TEST(SetupDescription, ExpansionAgreesWithTheRulesOnGeneratedTexts) {
    const wchar_t* const pieces[] = {L"[A]",
                                     L"[B]",
                                     L"[C]",
                                     L"[Install Folder]",
                                     L"$A$",
                                     L"$B$",
                                     L"$C$",
                                     L"$Install Folder$",
                                     L"$Temp Folder$",
                                     L"$Desktop Folder$",
                                     L"$",
                                     L"[",
                                     L"]",
                                     L"\n",
                                     L" ",
                                     L"x",
                                     L"y\r\n",
                                     L"$A",
                                     L"B$",
                                     L"[A",
                                     L"]x"};
    ShellFolders folders = TestFolders();
    // The temp folder inserts a marker and a placeholder, and the desktop folder a lone dollar
    // sign, so the rescanning of inserted folder texts is exercised too.
    folders.temp = L"T[A]$B$";
    folders.desktop = L"D$";
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run builds the same 20,000
    // texts; it returns the bits from 16 up, reduced modulo the bound.
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::wstring text;
        const uint32_t count = 1 + next(14);
        for (uint32_t i = 0; i < count; ++i) text += pieces[next(sizeof pieces / sizeof *pieces)];
        FixedFolders description(folders);
        description.SetDescriptionText(text);
        // Texts that end in Cycle or TooLarge are skipped; only successful expansions are
        // compared.
        if (description.ExpandPlaceholders() != ExpansionOutcome::Expanded) continue;
        // The reference lookup knows the same four folder names and texts as FixedFolders and
        // returns false for any other name, leaving it to the reference rules.
        const FolderLookup lookup = [&folders](const std::wstring& name, std::wstring& value) {
            const std::pair<const wchar_t*, const std::wstring*> known[] = {
                {L"Program Files Folder", &folders.programFiles},
                {L"Temp Folder", &folders.temp},
                {L"Desktop Folder", &folders.desktop},
                {L"Startmenu Folder", &folders.startMenu},
            };
            for (const auto& entry : known) {
                if (name == entry.first) {
                    value = *entry.second;
                    return true;
                }
            }
            return false;
        };
        std::wstring expected;
        // The reference must finish within the limits passed to it; if it does not although
        // ExpandPlaceholders succeeded, the text is reported. Both sides are compared as UTF-8 so
        // a failure prints readable text.
        ASSERT_TRUE(ExpandOneByOne(text, lookup, 10000, 4096, expected))
            << "expanded, but the rules never end: " << WideToUtf8(text);
        ASSERT_EQ(WideToUtf8(description.GetDescriptionText()), WideToUtf8(expected))
            << WideToUtf8(text);
        ++compared;
    }
    // More than half the rounds must expand successfully, so agreement is shown on many texts and
    // not a handful.
    EXPECT_GT(compared, 10000);
}

// SetInstallFolder changes the data of the uninstall registry settings, however the folder reaches
// them, while GetValue still reads the text as expanded at load time.
TEST(SetupDescription, RegistrySettingsFollowTheChosenFolder) {
    // The folder reaches the settings directly, through another key, and from a key that
    // comes later in the text; a chosen folder is taken as it stands.
    const std::wstring text =
        L"[Install Folder]\n$Program Files Folder$\\App\n[Icon]\n$Install Folder$\\app.exe\n"
        L"[Uninstall registry settings]\nHKEY_CURRENT_USER\\Software\\App\n"
        L"REG_SZ:DisplayIcon=$Icon$\nREG_SZ:InstallLocation=$Install Folder$\n"
        L"REG_SZ:Help=$Help$\nREG_SZ:Title=$Title$ in $Install Folder$\nREG_DWORD:Runs=1\n"
        L"[Help]\n$Install Folder$\\help\n[Title]\nApp\n[End]\nEnd\n";
    FixedFolders description;
    ASSERT_TRUE(description.LoadText(text));
    const auto settings = [&description] {
        std::vector<std::wstring> lines;
        std::wstring type, keyPath, name, data;
        for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, name, data);
             more; more = description.GetNextUninstallRegistrySetting(type, keyPath, name, data)) {
            lines.push_back(keyPath + L"|" + type + L"|" + name + L"|" + data);
        }
        return lines;
    };
    const std::wstring key = L"HKEY_CURRENT_USER\\Software\\App";
    const auto expect = [&key](const std::wstring& folder) {
        return std::vector<std::wstring>{
            key + L"|REG_SZ|DisplayIcon|" + folder + L"\\app.exe",
            key + L"|REG_SZ|InstallLocation|" + folder,
            key + L"|REG_SZ|Help|" + folder + L"\\help",
            key + L"|REG_SZ|Title|App in " + folder,
            key + L"|REG_DWORD|Runs|1",
        };
    };
    EXPECT_EQ(settings(), expect(L"C:\\Program Files\\App"));
    // The last choice holds a placeholder, brackets, "=" and ":" and still appears unchanged in
    // the data, so a chosen folder is neither rescanned nor split.
    for (const wchar_t* chosen : {L"D:\\Apps", L"D:\\", L"D:\\$Title$ [x]=y:z"}) {
        description.SetInstallFolder(chosen);
        EXPECT_EQ(settings(), expect(chosen)) << chosen;
    }
    description.SetInstallFolder(L"");
    EXPECT_EQ(settings(), expect(L"C:\\Program Files\\App"));
    // Only the registry settings follow; the keys keep their text.
    description.SetInstallFolder(L"D:\\Apps");
    EXPECT_EQ(description.GetValue(L"Icon", 0), L"C:\\Program Files\\App\\app.exe");
}

// Key End must exist and its item 0 must be exactly "End" once comments are stripped and
// placeholders expanded: letter case matters, other trailing text fails, later text is allowed,
// and "$E$" counts once it expands to "End".
TEST(SetupDescription, LoadTextChecksTheEndKey) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"[End]\nEnd", true},
        {L"[A]x\r\n[End]\r\nEnd\r\n", true},
        {L"[End]End // last line", true},
        {L"[End]\nend", false},
        {L"[End]\nEnd x", false},
        {L"[End]\nEnd\nmore", true},
        {L"[Ende]\nEnd", false},
        {L"", false},
        {L"[E]End\n[End]$E$", true},
    };
    for (const auto& c : cases) {
        SetupDescription description;
        EXPECT_EQ(description.LoadText(c.first), c.second) << c.first;
    }
}

// Loaded through LoadText, so the leading comment line and the trailing "// default folder" are
// stripped and the blanks before that comment dropped, leaving "C:\Program Files\Example Viewer".
TEST(SetupDescription, AccessorsReadTheirKeys) {
    FixedFolders description;
    ASSERT_TRUE(description.LoadText(
        L"// example\n[Application title]\nExample Viewer\n[Application version short]\n1.2\n"
        L"[Application version long]\n1.2.3\n[Application screenshot]\nshot.bmp\n[Website Home]\n"
        L"www.example.com\n[E-mail]\na@example.com\n[Publisher]\nVarore\n[Setup dialog "
        L"title]\nSetup\n"
        L"[Install Folder]\n$Program Files Folder$\\Example Viewer   // default folder\n"
        L"[Setup Filename]\nSetup.exe\n[Application Filename]\nViewer.exe\n[Acrobat "
        L"Filename]\nAR.exe\n"
        L"[Acrobat version]\n9\n[Language RegKey]\nExample Language\n[End]\nEnd\n"));
    const std::pair<std::wstring (SetupDescription::*)() const, const wchar_t*> cases[] = {
        {&SetupDescription::GetApplicationTitle, L"Example Viewer"},
        {&SetupDescription::GetApplicationVersionShort, L"1.2"},
        {&SetupDescription::GetApplicationVersionLong, L"1.2.3"},
        {&SetupDescription::GetScreenshotFilename, L"shot.bmp"},
        {&SetupDescription::GetWebsiteHome, L"www.example.com"},
        {&SetupDescription::GetEmail, L"a@example.com"},
        {&SetupDescription::GetPublisher, L"Varore"},
        {&SetupDescription::GetSetupDialogTitle, L"Setup"},
        {&SetupDescription::GetInstallFolder, L"C:\\Program Files\\Example Viewer"},
        {&SetupDescription::GetSetupFilename, L"Setup.exe"},
        {&SetupDescription::GetApplicationFilename, L"Viewer.exe"},
        {&SetupDescription::GetAcrobatFilename, L"AR.exe"},
        {&SetupDescription::GetAcrobatVersion, L"9"},
        {&SetupDescription::GetLanguageRegKey, L"Example Language"},
    };
    for (const auto& c : cases) EXPECT_EQ((description.*c.first)(), c.second);

    // A chosen folder overrides the key; an empty one returns to the expanded key value.
    description.SetInstallFolder(L"D:\\Chosen");
    EXPECT_EQ(description.GetInstallFolder(), L"D:\\Chosen");
    description.SetInstallFolder(L"");
    EXPECT_EQ(description.GetInstallFolder(), L"C:\\Program Files\\Example Viewer");
}

// Item 0 is the trimmed key path; each later item splits at its first ":" into type and rest, and
// the rest at its first "=" into name and data, each part trimmed. So "REG_SZ:A=b=c:d" gives name
// A and data "b=c:d", while an empty name, no "=" after the ":", or no ":" at all make that step
// return false.
TEST(SetupDescription, UninstallRegistrySettingsSplitAtColonAndEquals) {
    SetupDescription description = WithText(
        L"[Uninstall registry settings]\n HKEY_CURRENT_USER\\Software\\Example \n"
        L"REG_SZ:Version=1.2\n REG_DWORD : Runs = 0 \nREG_SZ:Empty=\nREG_SZ:A=b=c:d\n"
        L"REG_SZ:=x\nREG_SZ=x:y\nREG_SZ x=y\nREG_SZ:After=1\n\nREG_SZ:Hidden=1\n[End]");
    struct Step {
        bool result;
        const wchar_t* type;
        const wchar_t* name;
        const wchar_t* data;
    };
    // A false step does not end the walk: the next call reaches "After". The blank line then
    // returns false on each later call, so Hidden is never reached.
    const Step steps[] = {
        {true, L"REG_SZ", L"Version", L"1.2"}, {true, L"REG_DWORD", L"Runs", L"0"},
        {true, L"REG_SZ", L"Empty", L""},      {true, L"REG_SZ", L"A", L"b=c:d"},
        {false, nullptr, nullptr, nullptr},    {false, nullptr, nullptr, nullptr},
        {false, nullptr, nullptr, nullptr},    {true, L"REG_SZ", L"After", L"1"},
        {false, nullptr, nullptr, nullptr},    {false, nullptr, nullptr, nullptr},
    };
    std::wstring type, keyPath, name, data;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const bool result =
            i == 0 ? description.GetFirstUninstallRegistrySetting(type, keyPath, name, data)
                   : description.GetNextUninstallRegistrySetting(type, keyPath, name, data);
        ASSERT_EQ(result, steps[i].result) << "step " << i;
        // The key path is written on every call, false ones included.
        EXPECT_EQ(keyPath, L"HKEY_CURRENT_USER\\Software\\Example");
        if (!result) continue;
        EXPECT_EQ(type, steps[i].type);
        EXPECT_EQ(name, steps[i].name);
        EXPECT_EQ(data, steps[i].data);
    }
    // The start operation restarts from the key path.
    ASSERT_TRUE(description.GetFirstUninstallRegistrySetting(type, keyPath, name, data));
    EXPECT_EQ(name, L"Version");

    // Only the key line: false, but the key path is already delivered.
    SetupDescription onlyKey =
        WithText(L"[Uninstall registry settings]\nHKEY_CURRENT_USER\\X\n[End]");
    // Cleared first so the check proves the first call wrote the key path although it returned
    // false.
    keyPath.clear();
    EXPECT_FALSE(onlyKey.GetFirstUninstallRegistrySetting(type, keyPath, name, data));
    EXPECT_EQ(keyPath, L"HKEY_CURRENT_USER\\X");
    EXPECT_FALSE(WithText(L"[End]End").GetFirstUninstallRegistrySetting(type, keyPath, name, data));
}

// Each line is "path:shortcut", both trimmed; without ":" the shortcut is empty. A line with an
// empty path returns false but advances the counter, so GetNext continues after it; a blank line
// returns false and keeps the counter, ending the list for good.
TEST(SetupDescription, FileListsEndAtTheFirstEmptyPath) {
    SetupDescription description = WithText(
        L"[Application files]\r\nSetup.exe : Setup Example Viewer\r\nViewer.exe:+Example Viewer\r\n"
        L"Setup.eif\r\nSamples\\\r\n:no path\r\nAfter.txt\r\n[Data files]\nData.txt\n\nLost.txt\n"
        L"[Registry values to "
        L"uninstall]\r\nHKEY_CURRENT_USER\\A\\v\r\n\r\nHKEY_CURRENT_USER\\B\\w\r\n[End]");
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"Setup.exe", L"Setup Example Viewer"},
        {L"Viewer.exe", L"+Example Viewer"},
        {L"Setup.eif", L""},
        {L"Samples\\", L""}};
    std::wstring path, shortcut;
    bool more = description.GetFirstApplicationFile(path, shortcut);
    for (const auto& entry : expected) {
        ASSERT_TRUE(more);
        EXPECT_EQ(path, entry.first);
        EXPECT_EQ(shortcut, entry.second);
        more = description.GetNextApplicationFile(path, shortcut);
    }
    EXPECT_FALSE(more);
    EXPECT_EQ(path, L"");
    EXPECT_TRUE(description.GetNextApplicationFile(path, shortcut));  // the counter moved past it
    EXPECT_EQ(path, L"After.txt");

    ASSERT_TRUE(description.GetFirstDataFile(path, shortcut));
    EXPECT_EQ(path, L"Data.txt");
    EXPECT_FALSE(description.GetNextDataFile(path, shortcut));
    EXPECT_FALSE(description.GetNextDataFile(path, shortcut));  // a blank line keeps the counter

    // A blank line with CR LF is a lone carriage return: still an item here.
    std::wstring value;
    // Registry values to uninstall are returned untrimmed: the carriage return stays on the first
    // item and makes the blank line a one-character item, while the last item loses its "\r" with
    // the trailing blanks of the whole value.
    ASSERT_TRUE(description.GetFirstRegistryValueToUninstall(value));
    EXPECT_EQ(value, L"HKEY_CURRENT_USER\\A\\v\r");
    ASSERT_TRUE(description.GetNextRegistryValueToUninstall(value));
    EXPECT_EQ(value, L"\r");
    ASSERT_TRUE(description.GetNextRegistryValueToUninstall(value));
    EXPECT_EQ(value, L"HKEY_CURRENT_USER\\B\\w");
    EXPECT_FALSE(description.GetNextRegistryValueToUninstall(value));
}

TEST(AnsiText, ConvertsTheAnsiCodePage) {
    EXPECT_EQ(AnsiToWide("Setup [End]"), L"Setup [End]");
    std::string ansi;
    ASSERT_TRUE(WideToAnsi(L"Setup [End]", ansi));
    EXPECT_EQ(ansi, "Setup [End]");
#ifndef _WIN32
    // Natively the ANSI code page is Windows-1252.
    EXPECT_EQ(AnsiToWide("\x80\x81\x9F\xE4\xFF"), L"\u20AC\u0081\u0178\u00E4\u00FF");
    ASSERT_TRUE(WideToAnsi(L"\u20AC\u0081\u0178\u00E4\u00FF", ansi));
    EXPECT_EQ(ansi, "\x80\x81\x9F\xE4\xFF");
    EXPECT_FALSE(WideToAnsi(L"\u0100", ansi));
#endif
}
