// The unattended options through the system's own split (CommandLineToArgvW), and the
// log file on the real file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "system/command_line.h"
#include "system/process_arguments.h"
#include "system/silent_options.h"
#include "common/log_file.h"
#include "uninstall/uninstall_rules.h"

namespace {

// Every command line below starts with this quoted program path. The split therefore returns it as
// element 0, and the arguments under test start at index 1.
const std::wstring kProgram = L"\"C:\\users\\Temp\\Setup.exe\" ";

// Returns the file's raw bytes, or an empty string when it cannot be opened. The share mode allows
// reading a file that another handle still holds open for writing. The loop stops when ReadFile
// fails or reads 0 bytes at the end of the file.
std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// GetTempPathW returns a path ending in a backslash, so simply appending the folder name gives a
// valid path.
std::wstring TestFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"VaroreSilentTest";
}

}  // namespace

// What the unattended first phase passes to its copy reaches the copy unchanged, read
// by either mode: the split one of the unattended copy and the text search of an
// interactive one.
TEST(SilentCommandLine, SecondPhaseFolderSurvivesTheSplit) {
    // Covers spaces, a bare top-level folder, a name that looks like an option, a network share
    // and a non-ASCII letter. Every folder ends in a backslash.
    const wchar_t* folders[] = {
        L"C:\\Program Files\\Example Viewer\\",
        L"C:\\App\\",
        L"D:\\Apps\\-uninstall x\\",
        L"\\\\server\\share\\Tools\\",
        L"C:\\Pr\u00f6gramme\\Betrachter\\",
    };
    for (const wchar_t* folder : folders) {
        // Expected: the trailing backslash dropped and ASCII lowercase letters made uppercase.
        // "C:\App\" becomes "C:\APP", while the "ö" stays as it is because only 'a' to 'z' change.
        std::wstring expected = folder;
        expected.pop_back();
        for (wchar_t& c : expected) {
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        }
        // The same command line is read both ways: by the system split with ReadSilentOptions, and
        // by ParseCommandLine on the raw text. Both must give the same folder.
        const std::wstring commandLine =
            kProgram + SecondPhaseParameters(
                           folder, SilentSecondPhaseArguments(L"C:\\My Logs\\remove log.txt"));
        const std::vector<std::wstring> arguments = SplitCommandLine(commandLine);
        ASSERT_TRUE(IsSilentCommandLine(arguments)) << commandLine.c_str();
        const SilentOptions options = ReadSilentOptions(arguments);
        EXPECT_EQ(options.status, SilentOptionsStatus::Ok);
        EXPECT_EQ(options.mode, SilentMode::UninstallRemoval);
        EXPECT_EQ(options.logPath, L"C:\\My Logs\\remove log.txt");
        EXPECT_EQ(options.installFolder, expected);
        EXPECT_EQ(ParseCommandLine(commandLine).installFolder, expected);
    }
}

TEST(SilentCommandLine, QuotedArgumentsComeBackUnchanged) {
    // Hard cases of the Windows quoting rules: an empty argument, trailing backslashes before the
    // closing quote, quotes with and without backslashes before them, and a tab.
    const std::wstring arguments[] = {
        L"plain",        L"",
        L"two words",    L"C:\\ends in\\",
        L"C:\\ends\\\\", L"a\"b",
        L"a\\\"b",       L"\\\\server\\share\\x y\\",
        L"tab\there",    L"-log=C:\\a b\\c.txt",
    };
    std::wstring commandLine = kProgram;
    for (const std::wstring& argument : arguments) commandLine += QuoteArgument(argument) + L" ";
    const std::vector<std::wstring> split = SplitCommandLine(commandLine);
    // One element more than the arguments, for the program path at index 0.
    ASSERT_EQ(split.size(), 1 + sizeof arguments / sizeof arguments[0]);
    for (size_t i = 0; i < sizeof arguments / sizeof arguments[0]; ++i) {
        EXPECT_EQ(split[i + 1], arguments[i]) << i;
    }
}

TEST(SilentCommandLine, FullPathIsTakenFromTheCurrentFolder) {
    wchar_t current[MAX_PATH + 1] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::wstring expected = current;
    // A drive root such as "C:\" already ends in a backslash, so one is added only when it is
    // missing.
    if (expected.back() != L'\\') expected += L'\\';
    EXPECT_EQ(GetFullPath(L"setup.log"), expected + L"setup.log");
    EXPECT_EQ(GetFullPath(L"C:\\Logs\\setup.log"), L"C:\\Logs\\setup.log");
    EXPECT_EQ(GetFullPath(L""), L"");
}

TEST(SilentLogFile, AppendsUtf8LinesAndRefusesAnUnwritablePath) {
    const std::wstring folder = TestFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\setup log.txt";
    // Removes any file left by an earlier run, so the byte check sees only this test's lines.
    DeleteFileW(path.c_str());

    const LogFile first(path);
    ASSERT_TRUE(first.Open());
    EXPECT_TRUE(first.Step(L"registry settings"));
    // A second writer, as the second uninstall process is, appends after the first.
    const LogFile second(path);
    EXPECT_TRUE(second.Message(345, L"Datei nicht gel\u00f6scht"));
    EXPECT_TRUE(first.Step(L"copy Samples\\"));
    // Lines end in CR LF, the non-ASCII letter is written in its two-byte UTF-8 form, and the
    // second writer's line lies between the first writer's two lines.
    EXPECT_EQ(ReadFileBytes(path),
              "step: registry settings\r\n"
              "message 345: Datei nicht gel\xC3\xB6scht\r\n"
              "step: copy Samples\\\r\n");

    // A log made without a path is disabled: Open and Step report success and write nothing.
    const LogFile none;
    EXPECT_FALSE(none.IsEnabled());
    EXPECT_TRUE(none.Open());
    EXPECT_TRUE(none.Step(L"nothing is written"));

    // A path below a missing folder and a path that is itself an existing folder both fail to
    // open; a write after a failed open is false as well.
    const LogFile missingFolder(folder + L"\\no such folder\\log.txt");
    EXPECT_FALSE(missingFolder.Open());
    EXPECT_FALSE(missingFolder.Step(L"lost"));
    const LogFile onAFolder(folder);
    EXPECT_FALSE(onAFolder.Open());

    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}
