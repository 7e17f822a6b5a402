// Cost of "eifpack check" on a large description: a text of about 1 MB with 30,000
// entries in "Application files", checked K times. Baseline: what the setup itself does
// with the same text, SetupDescription::LoadText and one walk through the entries.
//   check_bench [entries, default 30000] [repeats, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/setup_description.h"
#include "description_check.h"
#include "description_source.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds as a fraction, on the steady clock, so a change to the system time cannot skew a
// measurement.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Fixed header sections come first, then one generated line per entry after the four named
// application files. The folder number is the entry number divided by 100: entry 12345 gives
// "Data\Part 00123\file-12345.dat". Each line ends in a "// entry" comment, so both the check and
// the loader must strip comments.
std::string LargeDescription(int entries) {
    std::string text =
        "[Application title]\nLarge\n[Application version short]\n1\n"
        "[Application version long]\n1.0\n[Publisher]\nVarore\n[Setup dialog title]\nSetup\n"
        "[Install Folder]\n$Program Files Folder$\\Large\n[Setup Filename]\nSetup.exe\n"
        "[Application Filename]\nLarge.exe\n[Application screenshot]\nshot.bmp\n"
        "[Language RegKey]\nLarge Language\n"
        "[Uninstall registry settings]\n"
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Large\n"
        "REG_SZ:DisplayName=$Application title$\n"
        "REG_SZ:UninstallString=$Install Folder$\\$Setup Filename$ -uninstall\n"
        "[Registry values to uninstall]\n"
        "HKEY_CURRENT_USER\\Software\\Varore's Projects\\Large Language\n"
        "[Application files]\nSetup.exe : Setup Large\nLarge.exe : +Large\nSetup.eif\n"
        "shot.bmp\n";
    char line[64];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(line, sizeof line, "Data\\Part %05d\\file-%05d.dat  // entry\n", i / 100, i);
        text += line;
    }
    return text + "[End]\nEnd\n";
}

}  // namespace

int main(int argc, char** argv) {
    // std::atoi gives 0 for text that is not a number, so such arguments fall through to the usage
    // message below.
    const int entries = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    if (entries <= 0 || repeats <= 0) {
        std::fprintf(stderr, "usage: check_bench [entries] [repeats]\n");
        return 2;
    }
    const std::string bytes = LargeDescription(entries);

    // The best of the repeats: the machine is shared, and a pause only ever adds time.
    double bestCheck = 1e30;
    double bestLoad = 1e30;
    size_t findings = 0;
    size_t walked = 0;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        DescriptionSource source;
        std::vector<Finding> sourceFindings;
        // The check's timing includes decoding the bytes into source.text. The findings from
        // decoding are added to those of the text checks.
        ReadDescriptionSource(bytes, source, sourceFindings);
        findings = sourceFindings.size() + CheckDescriptionText(source.text).size();
        bestCheck = std::min(bestCheck, MsSince(start));

        start = Clock::now();
        SetupDescription description;
        // The baseline starts from the text that is already decoded, so decoding counts only
        // against the check.
        const bool loaded = description.LoadText(source.text);
        std::wstring path, shortcut;
        walked = 0;
        for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
             more = description.GetNextApplicationFile(path, shortcut)) {
            ++walked;
        }
        bestLoad = std::min(bestLoad, MsSince(start));
        // The load result is tested only after its time is taken, so a text that does not load
        // ends the program on the first repeat.
        if (!loaded) {
            std::fprintf(stderr, "check_bench: the description does not load\n");
            return 1;
        }
    }
    std::printf("description: %zu bytes, %zu application entries, %zu finding(s)\n", bytes.size(),
                walked, findings);
    std::printf("setup's LoadText and entry walk (baseline): %.1f ms\n", bestLoad);
    std::printf("eifpack check (decode, every check):         %.1f ms = %.1f x baseline\n",
                bestCheck, bestCheck / bestLoad);
    // Any finding makes the exit code 1, even though the times have already been printed.
    return findings == 0 ? 0 : 1;
}
