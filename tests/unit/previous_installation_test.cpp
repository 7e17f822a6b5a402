#include "record/previous_installation.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

InstallRecord Closed(const std::wstring& application, const std::wstring& folder) {
    InstallRecord record;
    record.application = application;
    record.version = L"0.9.1";
    record.installFolder = folder;
    record.state = RecordState::Complete;
    return record;
}

}  // namespace

TEST(PreviousInstallation, TheUninstallKeyNamesAFolder) {
    struct Case {
        const wchar_t* command;
        const wchar_t* folder;
    };
    const Case commands[] = {
        // As the install writes it, and as a person might.
        {L"\"C:\\Program Files\\Example Viewer 0.9\\Setup.exe\" -uninstall",
         L"C:\\Program Files\\Example Viewer 0.9"},
        {L"\"C:\\App\\\\Setup.exe\" -uninstall", L"C:\\App"},  // a folder written with "\"
        {L"C:\\App\\Setup.exe -uninstall", L"C:\\App"},
        {L"\"C:\\Setup.exe\" -uninstall", L"C:\\"},  // a drive's root keeps its backslash
        {L"\"\\\\server\\share\\App\\Setup.exe\"", L"\\\\server\\share\\App"},
        // Nothing that names a folder.
        {L"", L""},
        {L"\"C:\\App\\Setup.exe -uninstall", L""},  // no closing quote
        {L"\"Setup.exe\" -uninstall", L""},
        {L"\"C:\\App\\\" -uninstall", L""},  // a folder, no program
        {L"C:\\App\\Setup.exe", L""},        // unquoted, no option to end the path
    };
    for (const Case& c : commands)
        EXPECT_EQ(WideToUtf8(FolderOfUninstallCommand(c.command)), WideToUtf8(c.folder))
            << WideToUtf8(c.command);
    EXPECT_EQ(WideToUtf8(FolderOfInstallLocation(L"C:\\App\\")), "C:\\App");
    EXPECT_EQ(WideToUtf8(FolderOfInstallLocation(L"D:")), "D:\\");
    EXPECT_EQ(FolderOfInstallLocation(L""), L"");
}

// The key is a hint anyone may write: only the application's closed record, made in that
// very folder, makes the folder an installation whose files an install may remove.
TEST(PreviousInstallation, OnlyTheApplicationsRecordMadeThereCounts) {
    struct Case {
        InstallRecord record;
        const wchar_t* folder;
        bool counts;
    };
    InstallRecord pending = Closed(L"Example Viewer", L"C:\\Old");
    pending.state = RecordState::Committing;
    const Case cases[] = {
        {Closed(L"Example Viewer", L"C:\\Old"), L"C:\\Old", true},
        {Closed(L"example viewer", L"c:\\old"), L"C:\\Old", true},  // any letter case
        {Closed(L"Example Viewer", L"C:\\"), L"C:\\", true},       // made at a drive's root
        {Closed(L"Example Viewer", L"\\\\server\\share\\Old"), L"\\\\server\\share\\Old", true},
        {Closed(L"Another Application", L"C:\\Old"), L"C:\\Old", false},
        {Closed(L"", L"C:\\Old"), L"C:\\Old", false},
        {Closed(L"Example Viewer", L"C:\\Elsewhere"), L"C:\\Old", false},  // a copied record
        {Closed(L"Example Viewer", L"C:\\Old"), L"C:\\", false},  // a root it was not made in
        {Closed(L"Example Viewer", L"C:\\"), L"D:\\", false},
        {Closed(L"Example Viewer", L"C:\\Old\\..\\Windows"), L"C:\\Old\\..\\Windows", false},
        {Closed(L"Example Viewer", L"C:\\Old\\.\\Sub"), L"C:\\Old\\.\\Sub", false},
        {Closed(L"Example Viewer", L"Old"), L"Old", false},  // relative
        {Closed(L"Example Viewer", L"C:Old"), L"C:Old", false},
        {Closed(L"Example Viewer", L"\\\\?\\C:\\Old"), L"\\\\?\\C:\\Old", false},
        {Closed(L"Example Viewer", L"\\\\server\\share"), L"\\\\server\\share", false},
        {Closed(L"Example Viewer", L"C:\\Old\\"), L"C:\\Old\\", false},  // not as kept
        {Closed(L"Example Viewer", L""), L"", false},
        {pending, L"C:\\Old", false},  // an install that never completed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInstallationOf(c.record, c.folder, L"Example Viewer"), c.counts)
            << WideToUtf8(c.record.application) << " made in " << WideToUtf8(c.record.installFolder)
            << ", found in " << WideToUtf8(c.folder);
    }
    EXPECT_FALSE(IsInstallationOf(Closed(L"Example Viewer", L"C:\\Old"), L"C:\\Old", L""));
}

TEST(PreviousInstallation, TheRecordsOwnLineIsTheFileAtItsPath) {
    RecordEntry entry;
    entry.kind = RecordKind::File;
    entry.change = RecordChange::Installed;
    entry.path = L"C:\\Old\\setup.RECORD";
    EXPECT_TRUE(IsRecordOwnLine(entry, L"C:\\Old\\Setup.record"));
    EXPECT_FALSE(IsRecordOwnLine(entry, L"C:\\New\\Setup.record"));
    entry.kind = RecordKind::Folder;
    EXPECT_FALSE(IsRecordOwnLine(entry, L"C:\\Old\\Setup.record"));
}
