/*
 * Checks ProgramFolderOfModulePath against a table: the folder is the module path up to and
 * including its last backslash.
 */
#include "common/program_path.h"

#include <gtest/gtest.h>

TEST(ProgramFolder, IsThePathUpToItsLastBackslashOrNothing) {
    struct Case {
        const wchar_t* path;
        // When set, the path was reported as cut short, so even text holding backslashes must give
        // an empty folder.
        bool truncated;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"C:\\Setup\\Setup.exe", false, L"C:\\Setup\\"},
        {L"\\\\server\\share\\Setup.exe", false, L"\\\\server\\share\\"},
        {L"C:\\Setup.exe", false, L"C:\\"},
        // Undetermined: never the root of the current drive instead.
        {L"Setup.exe", false, L""},
        {L"", false, L""},
        {L"C:\\a-long-folder\\and-another\\Set", true, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramFolderOfModulePath(c.path, c.truncated), c.folder) << c.path;
    }
}
