// Cost of loading a description text with many placeholders: SetupDescription::LoadText
// (comment stripping, placeholder expansion, the "End" check) on a generated text of the
// given size and number of placeholders, best of K runs. Baseline, in the same run: one
// copy of the same text and one scan of it for "$" (what any single pass costs).
//   expansion_bench [megabytes, default 1] [placeholders, default 100000] [repeats, default 10]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "description/setup_description.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

ShellFolders FixedFolders() {
    ShellFolders folders;
    folders.programFiles = L"C:\\Program Files";
    return folders;
}

// Lines with two placeholders each: a folder whose key comes first and itself holds a
// folder placeholder, and a name whose key comes last (looked up ahead of the scan);
// filler comments and values bring the text to its size.
std::wstring MakeDescription(size_t units, long placeholders) {
    std::wstring text = L"[Folder]\n$Program Files Folder$\\App\n[Files]\n";
    for (long i = 0; i < placeholders / 2; ++i) {
        text += L"$Folder$\\$N$" + std::to_wstring(i % 100) + L"\n";
    }
    text += L"[Filler]\n";
    const std::wstring line = L"// " + std::wstring(60, L'c') + L"\nvalue line\n";
    while (text.size() + line.size() + 40 < units) text += line;
    text += L"[N]\nname\n[End]\nEnd\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const long placeholders = argc > 2 ? std::atol(argv[2]) : 100000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 10;
    if (megabytes <= 0 || placeholders < 2 || repeats <= 0) {
        std::fprintf(stderr, "usage: expansion_bench [megabytes] [placeholders] [repeats]\n");
        return 2;
    }
    const std::wstring text =
        MakeDescription(static_cast<size_t>(megabytes * 1024 * 1024), placeholders);

    double baseline = 1e300;
    double load = 1e300;
    size_t sink = 0;
    for (int run = 0; run < repeats; ++run) {
        Clock::time_point start = Clock::now();
        const std::wstring copy = text;
        sink += static_cast<size_t>(std::count(copy.begin(), copy.end(), L'$'));
        baseline = std::min(baseline, MsSince(start));

        SetupDescription description{FixedFolders()};
        start = Clock::now();
        const bool loaded = description.LoadText(text);
        load = std::min(load, MsSince(start));
        if (!loaded || description.GetValue(L"Files", 0) != L"C:\\Program Files\\App\\name0") {
            std::fprintf(stderr, "the description did not load as expected\n");
            return 1;
        }
        sink += description.GetDescriptionText().size();
    }
    std::printf("text: %zu code units, %ld placeholders (%zu)\n", text.size(), placeholders,
                sink % 10);
    std::printf("baseline, copy and scan once: %.2f ms\n", baseline);
    std::printf("LoadText: %.2f ms = %.1f x baseline\n", load, load / baseline);
    return 0;
}
