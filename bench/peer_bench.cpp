// Installs and uninstalls one payload with several installers under the same load:
//   peer_bench <plan file> <runs> <reference name>
// The plan (UTF-8) has one contender a line, fields separated by tabs:
//   name  folder  files  files left  install command line  uninstall command line
// The first contender is the baseline. Each round runs every contender once, the order
// rotated from round to round, so that all of them see the same changes of the machine's
// load. A run is timed from CreateProcess to the end of the process (the install, then
// the uninstall); the folder must then hold exactly `files` files, and after the
// uninstall no more than `files left` (an NSIS uninstaller run in place keeps itself).
// The folder is emptied before each install, untimed. Reported: medians and minima, the
// ratio to the baseline and the reference's median divided by each contender's.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Contender {
    std::string name;
    std::wstring folder;
    int files = 0;
    int filesLeft = 0;
    std::wstring install;
    std::wstring uninstall;
    std::vector<double> installMs, uninstallMs;
};

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return L"";
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return "";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length,
                        nullptr, nullptr);
    return narrow;
}

bool ReadPlan(const wchar_t* path, std::vector<Contender>& contenders) {
    std::ifstream file(Narrow(path));  // the plan's path is ASCII (a Z: path of the build)
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) fields.push_back(field);
        if (fields.size() != 6) {
            std::fprintf(stderr, "plan line with %zu fields: %s\n", fields.size(), line.c_str());
            return false;
        }
        Contender contender;
        contender.name = fields[0];
        contender.folder = Wide(fields[1]);
        contender.files = std::stoi(fields[2]);
        contender.filesLeft = std::stoi(fields[3]);
        contender.install = Wide(fields[4]);
        contender.uninstall = Wide(fields[5]);
        contenders.push_back(contender);
    }
    return !contenders.empty();
}

bool IsDots(const wchar_t* name) {
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// Files below the folder, its subfolders included; 0 when it is not there.
int CountFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (IsDots(entry.cFileName)) continue;
        count += (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? CountFiles(folder + L"\\" + entry.cFileName)
                     : 1;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return count;
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(entry.cFileName)) continue;
        const std::wstring path = folder + L"\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveTree(path);
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    RemoveDirectoryW(folder.c_str());
}

// Runs the command line to its end; the time from the start to the exit.
bool Run(const std::wstring& commandLine, double& ms) {
    std::wstring buffer = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double start = Now();
    if (!CreateProcessW(nullptr, &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", Narrow(commandLine).c_str(),
                     GetLastError());
        return false;
    }
    const DWORD waited = WaitForSingleObject(process.hProcess, 600000);
    ms = Now() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0 || code != 0) {
        std::fprintf(stderr, "%s: %s (exit code %lu)\n", Narrow(commandLine).c_str(),
                     waited == WAIT_OBJECT_0 ? "failed" : "did not end in 10 minutes", code);
        return false;
    }
    return true;
}

bool RunOnce(Contender& contender) {
    RemoveTree(contender.folder);
    // The parent holds another application's folder, as Program Files does, so that an
    // uninstall meets the parent it meets in practice.
    const size_t slash = contender.folder.rfind(L'\\');
    if (slash != std::wstring::npos) {
        const std::wstring parent = contender.folder.substr(0, slash);
        CreateDirectoryW(parent.c_str(), nullptr);
        CreateDirectoryW((parent + L"\\Other Application").c_str(), nullptr);
    }
    double ms = 0;
    if (!Run(contender.install, ms)) return false;
    contender.installMs.push_back(ms);
    const int installed = CountFiles(contender.folder);
    if (installed != contender.files) {
        std::fprintf(stderr, "%s installed %d files, not %d\n", contender.name.c_str(), installed,
                     contender.files);
        return false;
    }
    if (!Run(contender.uninstall, ms)) return false;
    contender.uninstallMs.push_back(ms);
    const int left = CountFiles(contender.folder);
    if (left > contender.filesLeft) {
        std::fprintf(stderr, "%s left %d files after its uninstall\n", contender.name.c_str(),
                     left);
        return false;
    }
    RemoveTree(contender.folder);
    return true;
}

void Report(const std::vector<Contender>& contenders, const std::string& reference) {
    const Contender& baseline = contenders.front();
    const Contender* ours = &baseline;
    for (const Contender& contender : contenders) {
        if (contender.name == reference) ours = &contender;
    }
    std::printf("%-28s %10s %8s %7s %7s | %10s %8s %7s %7s\n", "", "install", "min", "/base",
                "ours/it", "uninstall", "min", "/base", "ours/it");
    for (const Contender& c : contenders) {
        const double install = Median(c.installMs), uninstall = Median(c.uninstallMs);
        std::printf("%-28s %10.1f %8.1f %7.2f %7.2f | %10.1f %8.1f %7.2f %7.2f\n", c.name.c_str(),
                    install, Min(c.installMs), install / Median(baseline.installMs),
                    Median(ours->installMs) / install, uninstall, Min(c.uninstallMs),
                    uninstall / Median(baseline.uninstallMs),
                    Median(ours->uninstallMs) / uninstall);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: peer_bench PLAN RUNS REFERENCE\n");
        return 2;
    }
    std::vector<Contender> contenders;
    if (!ReadPlan(argv[1], contenders)) {
        std::fprintf(stderr, "cannot read the plan %s\n", Narrow(argv[1]).c_str());
        return 2;
    }
    const int runs = _wtoi(argv[2]);
    const size_t n = contenders.size();
    for (int round = 0; round < runs; ++round) {
        for (size_t i = 0; i < n; ++i) {
            if (!RunOnce(contenders[(i + static_cast<size_t>(round)) % n])) return 1;
        }
    }
    std::printf("medians of %d rounds, ms (ours/it < 1: %s is faster)\n", runs,
                Narrow(argv[3]).c_str());
    Report(contenders, Narrow(argv[3]));
    return 0;
}
