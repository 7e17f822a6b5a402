// Benchmarks of the real Setup.exe under Wine, each against a baseline measured in the
// same run (tools/bench.sh runs them and BENCHMARKS.md reports them):
//   bench_driver startup <program> <dialog caption> <runs>
//       CreateProcess to the dialog window being visible, then closes the dialog.
//   bench_driver install <runs>
//       the example package: the Install click to the first message box after the files
//       (the reader offer), against the floor of the pacing and the shortcut waits.
//   bench_driver record <megabytes>|small <runs> <SetupUnrecorded.exe> <SetupFaulty.exe>
//                [<Setup.exe of another build>]
//       the install record's cost: with and without it (and with another build's
//       Setup.exe, for a before and after), an upgrade in place, a rollback; the payload
//       is 10 MB files or "small": 2,000 files of 512 B to 64 KiB in 20 folders
//   bench_driver payload <megabytes> <runs>
//       the same install with a payload of 10 MB files, interactive and unattended
//       (-silent), against CopyFileW of the files; the unattended run also against a
//       refused one (-silent with an unknown option), which is the program's start alone.
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "description/ansi_text.h"
#include "description/setup_description.h"
#include "harness/example_package.h"
#include "harness/harness.h"
#include "hostile_input_package.h"
#include "ui/resource.h"

using namespace e2e;

namespace {

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void Report(const char* what, const std::vector<double>& values) {
    std::printf("%-34s median %9.1f ms  min %9.1f ms  (%zu runs)\n", what, Median(values),
                *std::min_element(values.begin(), values.end()), values.size());
}

std::wstring ShellFolder(int id) {
    wchar_t folder[MAX_PATH + 1] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, folder)) ? folder
                                                                                         : L"";
}

int Startup(const std::wstring& program, const std::wstring& caption, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        Process process;
        const double start = Now();
        if (!process.Start(program)) return 1;
        const HWND dialog = WaitForDialog(process.Id(), caption, 60000);
        const double shown = Now();
        if (!dialog) {
            std::fprintf(stderr, "no dialog \"%s\"\n", Narrow(caption).c_str());
            return 1;
        }
        times.push_back(shown - start);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        DWORD code = 0;
        if (!process.WaitForExit(code)) PressEscape(dialog);
        process.WaitForExit(code);
    }
    Report(Narrow(caption).c_str(), times);
    return 0;
}

// Installs once; the time from the Install click to the first message box after it.
bool InstallOnce(const std::wstring& setup, double& ms) {
    Process process;
    if (!process.Start(setup)) return false;
    const HWND dialog = WaitForDialog(process.Id(), kDialogCaption, 60000);
    if (!dialog) return false;
    if (CheckState(dialog, IDC_START_AFTER_INSTALL) == BST_CHECKED) {
        Click(dialog, IDC_START_AFTER_INSTALL);
        WaitUntil([&] { return CheckState(dialog, IDC_START_AFTER_INSTALL) == BST_UNCHECKED; });
    }
    const double start = Now();
    Click(dialog, IDC_INSTALL);
    HWND box = WaitForMessageBox(process.Id(), dialog, 600000);
    ms = Now() - start;
    if (!box) return false;
    // Right after the file phase's blocking waits the box may not answer for a moment.
    WaitUntil([&] { return !WindowText(box).empty(); }, 10000);
    std::printf("  first box: %s\n", Narrow(ReadMessageBox(box).text).substr(0, 70).c_str());
    // The reader offer (No), then the end of the installation (OK).
    while (box) {
        const MessageBoxInfo info = ReadMessageBox(box);
        const bool yesNo =
            std::find(info.buttons.begin(), info.buttons.end(), IDNO) != info.buttons.end();
        AnswerMessageBox(box, yesNo ? IDNO : IDOK);
        WaitForWindowGone(box);
        box = WaitForMessageBox(process.Id(), dialog, 3000);
        if (box) WaitUntil([&] { return !WindowText(box).empty(); }, 10000);
    }
    DWORD code = 0;
    return process.WaitForExit(code);
}

void RemoveInstallation(const std::wstring& installFolder) {
    RemoveFolderTree(installFolder);
    RemoveFolderTree(Join(ShellFolder(CSIDL_PROGRAMS), kVersionedTitle));
    DeleteFileW(Join(ShellFolder(CSIDL_DESKTOPDIRECTORY), L"Example Viewer.lnk").c_str());
    DeleteRegistryTree(HKEY_CURRENT_USER, kUninstallKey);
}

int Install(int runs) {
    PackageCopy copy(L"bench-install");
    if (!copy.Ok()) return 1;
    const std::wstring installFolder = Join(ShellFolder(CSIDL_PROGRAM_FILES), kInstallFolderName);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        RemoveInstallation(installFolder);
        double ms = 0;
        if (!InstallOnce(copy.SetupPath(), ms)) return 1;
        times.push_back(ms);
    }
    RemoveInstallation(installFolder);
    Report("install of the example", times);
    // Each of the n entries takes at least 3000 / n ms (the pacing), and an entry with a
    // Start-menu shortcut at least the 1200 ms wait that follows the shortcut.
    SetupDescription description;
    description.SetDescriptionText(AnsiToWide(ExampleDescriptionText()));
    int entries = 0, shortcuts = 0;
    std::wstring path, shortcut;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        ++entries;
        if (!shortcut.empty() && path[0] != L'-') ++shortcuts;
    }
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        ++entries;
    }
    const int share = entries > 0 ? 3000 / entries : 0;
    const double floor = (entries - shortcuts) * share + shortcuts * std::max(share, 1200);
    std::printf("floor: %d entries x %d ms, %d of them at 1200 ms   %9.1f ms\n",
                entries - shortcuts, share, shortcuts, floor);
    return 0;
}

// Runs the setup with the arguments to its end; the time from the start to the exit.
bool RunToExit(const std::wstring& setup, const std::wstring& arguments, DWORD expectedExit,
               double& ms) {
    Process process;
    const double start = Now();
    if (!process.Start(setup, arguments)) return false;
    DWORD code = 0;
    if (!process.WaitForExit(code, 600000)) return false;
    ms = Now() - start;
    if (code != expectedExit) {
        std::fprintf(stderr, "%s ended with %lu\n", Narrow(arguments).c_str(), code);
        return false;
    }
    return true;
}

int Payload(int megabytes, int runs) {
    const int files = std::max(1, megabytes / 10);
    PackageCopy copy(L"bench-payload");
    if (!copy.Ok()) return 1;
    const std::string data(10 * 1024 * 1024, 'p');
    std::string entries = "Setup.exe\nSetup.eif\nText - English.csv\nscreenshot.bmp";
    std::vector<std::wstring> names = {L"Setup.exe", L"Setup.eif", L"Text - English.csv",
                                       L"screenshot.bmp"};
    for (int i = 0; i < files; ++i) {
        const std::string name = "payload-" + std::to_string(i) + ".bin";
        if (!copy.WriteFile(Utf8ToWide(name), data)) return 1;
        entries += "\n" + name;
        names.push_back(Utf8ToWide(name));
    }
    const std::wstring installFolder = Join(TempFolder(), L"bench-payload-install");
    std::string text = WithValue(ExampleDescriptionText(), "Install Folder", Narrow(installFolder));
    text = WithValue(WithValue(text, "Application files", entries), "Data files", "");
    if (!WriteDescription(copy, text)) return 1;

    std::vector<double> install, copyOnly, silent, refused;
    const std::wstring copyFolder = Join(TempFolder(), L"bench-payload-copy");
    for (int run = 0; run < runs; ++run) {
        RemoveInstallation(installFolder);
        double ms = 0;
        if (!InstallOnce(copy.SetupPath(), ms)) return 1;
        install.push_back(ms);

        RemoveInstallation(installFolder);
        if (!RunToExit(copy.SetupPath(), L"-silent", 0, ms)) return 1;
        silent.push_back(ms);
        if (!RunToExit(copy.SetupPath(), L"-silent -no-such-option", 12, ms)) return 1;
        refused.push_back(ms);

        RemoveFolderTree(copyFolder);
        CreateFolderTree(copyFolder);
        const double start = Now();
        for (const std::wstring& name : names) {
            if (!CopyFileW(copy.Path(name).c_str(), Join(copyFolder, name).c_str(), FALSE))
                return 1;
        }
        copyOnly.push_back(Now() - start);
    }
    RemoveInstallation(installFolder);
    RemoveFolderTree(copyFolder);
    std::printf("payload: %d files of 10 MB and 4 small ones\n", files);
    Report("install with the payload", install);
    Report("CopyFileW of the same files", copyOnly);
    Report("unattended install (-silent)", silent);
    Report("refused unattended start", refused);
    return 0;
}

// The payload of the record's benchmark: `megabytes` / 10 files of 10 MB, or ("small",
// megabytes 0) 20 folders of 100 files of 512 B to 64 KiB, an application's shape. Its
// entries for the description's application files.
bool WritePayload(const PackageCopy& copy, int megabytes, std::string& entries,
                  std::string& what) {
    if (megabytes > 0) {
        const int files = std::max(1, megabytes / 10);
        const std::string data(10 * 1024 * 1024, 'r');
        for (int i = 0; i < files; ++i) {
            const std::string name = "payload-" + std::to_string(i) + ".bin";
            if (!copy.WriteFile(Utf8ToWide(name), data)) return false;
            entries += "\n" + name;
        }
        what = std::to_string(files) + " files of 10 MB";
        return true;
    }
    for (int folder = 1; folder <= 20; ++folder) {
        const std::string name = (folder < 10 ? "lib0" : "lib") + std::to_string(folder);
        if (!CreateFolderTree(copy.Path(Utf8ToWide(name)))) return false;
        for (int i = 1; i <= 100; ++i) {
            const std::string data(static_cast<size_t>(512) << ((folder + i) % 8),
                                   static_cast<char>('a' + i % 26));
            if (!copy.WriteFile(Utf8ToWide(name + "\\file" + std::to_string(i) + ".dat"), data))
                return false;
        }
        entries += "\n" + name + "\\";
    }
    what = "2,000 files of 512 B to 64 KiB in 20 folders";
    return true;
}

// The record's cost, unattended: the install against the same install without its record
// (SetupUnrecorded.exe) and, when given, another build's Setup.exe (a before and after in
// one run), the three in an order that turns from round to round; an upgrade in place
// that overwrites every file (each moved aside by a rename, dropped at the end) against
// the first install, and a failed upgrade (SetupFaulty.exe failing its last change, so
// that all of it is undone) against the install.
int Record(int megabytes, int runs, const std::wstring& unrecorded, const std::wstring& faulty,
           const std::wstring& before) {
    PackageCopy copy(L"bench-record");
    if (!copy.Ok()) return 1;
    std::string entries = "Setup.exe\nSetup.eif\nText - English.csv\nscreenshot.bmp";
    std::string what;
    if (!WritePayload(copy, megabytes, entries, what)) return 1;
    const std::wstring installFolder = Join(TempFolder(), L"bench-record-install");
    std::string text = WithValue(ExampleDescriptionText(), "Install Folder", Narrow(installFolder));
    text = WithValue(WithValue(text, "Application files", entries), "Data files", "");
    if (!WriteDescription(copy, text)) return 1;
    if (!CopyFileW(unrecorded.c_str(), copy.Path(L"SetupUnrecorded.exe").c_str(), FALSE) ||
        !CopyFileW(faulty.c_str(), copy.Path(L"SetupFaulty.exe").c_str(), FALSE) ||
        (!before.empty() && !CopyFileW(before.c_str(), copy.Path(L"SetupBefore.exe").c_str(), FALSE))) {
        return 1;
    }

    // How many changes an upgrade records: its last one is the one to fail.
    const std::wstring countFile = Join(TempFolder(), L"bench-record-count.txt");
    SetEnvironmentVariableW(L"SETUP_FAULT_COUNT_FILE", countFile.c_str());
    SetEnvironmentVariableW(L"SETUP_FAULT_AT", L"0");
    RemoveInstallation(installFolder);
    double ms = 0;
    if (!RunToExit(copy.SetupPath(), L"-silent", 0, ms) ||
        !RunToExit(copy.Path(L"SetupFaulty.exe"), L"-silent", 0, ms)) {
        return 1;
    }
    std::string count;
    if (!ReadBytes(countFile, count)) return 1;
    SetEnvironmentVariableW(L"SETUP_FAULT_COUNT_FILE", nullptr);
    SetEnvironmentVariableW(L"SETUP_FAULT_AT", Utf8ToWide(count).c_str());

    struct Install {
        const char* name;
        std::wstring program;
        std::vector<double> times;
    };
    std::vector<Install> installs = {{"install without the record", L"SetupUnrecorded.exe", {}},
                                     {"install with the record", L"Setup.exe", {}}};
    if (!before.empty())
        installs.push_back({"install with the record, before", L"SetupBefore.exe", {}});
    std::vector<double> upgrade, failed;
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < installs.size(); ++i) {
            Install& install = installs[(run + i) % installs.size()];
            RemoveInstallation(installFolder);
            if (!RunToExit(copy.Path(install.program), L"-silent", 0, ms)) return 1;
            install.times.push_back(ms);
        }
        // The upgrade goes over this build's install.
        RemoveInstallation(installFolder);
        if (!RunToExit(copy.SetupPath(), L"-silent", 0, ms)) return 1;
        if (!RunToExit(copy.SetupPath(), L"-silent", 0, ms)) return 1;
        upgrade.push_back(ms);
        // The last change is the last registry value (the settings come last): 326.
        if (!RunToExit(copy.Path(L"SetupFaulty.exe"), L"-silent", 326, ms)) return 1;
        failed.push_back(ms);
    }
    RemoveInstallation(installFolder);
    DeleteFileW(countFile.c_str());
    std::printf("payload: %s and 4 small ones; %s recorded changes in an upgrade\n",
                what.c_str(), count.c_str());
    for (const Install& install : installs) Report(install.name, install.times);
    Report("upgrade over it (all overwritten)", upgrade);
    Report("failed upgrade, rolled back", failed);
    const double base = Median(installs[0].times);
    const double recorded = Median(installs[1].times);
    std::printf("ratios of medians: record %.3f, upgrade %.3f, rollback %.3f",
                recorded / base, Median(upgrade) / recorded, Median(failed) / recorded);
    if (!before.empty()) std::printf(", record before %.3f", Median(installs[2].times) / base);
    std::printf("\n");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"startup" && argc == 5) return Startup(argv[2], argv[3], _wtoi(argv[4]));
    if (command == L"install" && argc == 3) return Install(_wtoi(argv[2]));
    if (command == L"payload" && argc == 4) return Payload(_wtoi(argv[2]), _wtoi(argv[3]));
    if (command == L"record" && (argc == 6 || argc == 7)) {
        const int megabytes = std::wstring(argv[2]) == L"small" ? 0 : _wtoi(argv[2]);
        return Record(megabytes, _wtoi(argv[3]), argv[4], argv[5], argc == 7 ? argv[6] : L"");
    }
    std::fprintf(stderr,
                 "usage: bench_driver startup PROGRAM CAPTION RUNS | install RUNS | payload "
                 "MEGABYTES RUNS | record MEGABYTES|small RUNS UNRECORDED_SETUP FAULTY_SETUP "
                 "[BEFORE_SETUP]\n");
    return 2;
}
