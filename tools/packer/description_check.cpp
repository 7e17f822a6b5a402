#include "description_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "common/text.h"
#include "description/setup_description.h"

namespace {

const wchar_t* const kFolderNames[] = {L"Program Files Folder", L"Temp Folder", L"Desktop Folder",
                                       L"Startmenu Folder"};

// Keys whose absence stops or cripples the setup.
const wchar_t* const kNeededKeys[] = {
    L"Application title", L"Application version short", L"Application version long",
    L"Publisher",         L"Setup dialog title",        L"Install Folder",
    L"Setup Filename",    L"Application Filename",      L"Application screenshot",
    L"Application files", L"Language RegKey",
};

std::string Quote(const std::wstring& text) {
    return "\"" + WideToUtf8(text) + "\"";
}

bool Mentions(const std::vector<std::string>& findings, const std::string& part) {
    return std::any_of(findings.begin(), findings.end(), [&](const std::string& finding) {
        return finding.find(part) != std::string::npos;
    });
}

bool IsFolderName(const std::wstring& name) {
    return std::any_of(std::begin(kFolderNames), std::end(kFolderNames),
                       [&](const wchar_t* folder) { return name == folder; });
}

// The names of the "$name$" pairs of a text, in order; `unpaired` tells whether a last
// "$" has no partner.
std::vector<std::wstring> PlaceholderNames(const std::wstring& text, bool& unpaired) {
    std::vector<std::wstring> names;
    unpaired = false;
    for (size_t p = text.find(L'$'); p != std::wstring::npos;) {
        const size_t q = text.find(L'$', p + 1);
        if (q == std::wstring::npos) {
            unpaired = true;
            break;
        }
        names.push_back(text.substr(p + 1, q - p - 1));
        p = text.find(L'$', q + 1);
    }
    return names;
}

// Number of lines in a key's trimmed value block (0 when the key is absent or empty).
int CountItems(const SetupDescription& description, const std::wstring& key) {
    const int begin = description.FindKey(key);
    if (begin < 0) return 0;
    const std::wstring& text = description.GetDescriptionText();
    const size_t end = std::min(text.find(L'[', static_cast<size_t>(begin)), text.size());
    const std::wstring block = TrimWhiteSpace(text.substr(static_cast<size_t>(begin), end - begin));
    if (block.empty()) return 0;
    return static_cast<int>(std::count(block.begin(), block.end(), L'\n')) + 1;
}

void CheckPlaceholders(const SetupDescription& stripped, std::vector<std::string>& findings) {
    bool unpaired = false;
    const std::vector<std::wstring> names =
        PlaceholderNames(stripped.GetDescriptionText(), unpaired);
    if (unpaired)
        findings.push_back("an unpaired \"$\" stays in the text with everything behind it");
    std::set<std::wstring> reported;
    for (const std::wstring& name : names) {
        if (IsFolderName(name) || stripped.FindKey(name) >= 0 || !reported.insert(name).second)
            continue;
        findings.push_back("placeholder $" + WideToUtf8(name) +
                           "$ names no key; it becomes empty text");
    }

    // Edges: a key's item 0 holds placeholders of other keys.
    std::map<std::wstring, std::vector<std::wstring>> edges;
    std::function<void(const std::wstring&)> collect = [&](const std::wstring& key) {
        if (edges.count(key) || IsFolderName(key) || stripped.FindKey(key) < 0) return;
        bool ignored = false;
        edges[key] = PlaceholderNames(stripped.GetValue(key, 0), ignored);
        for (const std::wstring& next : edges[key]) collect(next);
    };
    for (const std::wstring& name : names) collect(name);

    std::set<std::wstring> done;
    std::vector<std::wstring> path;
    std::set<std::wstring> cycles;
    std::function<void(const std::wstring&)> visit = [&](const std::wstring& key) {
        const auto onPath = std::find(path.begin(), path.end(), key);
        if (onPath != path.end()) {
            std::string cycle;
            for (auto it = onPath; it != path.end(); ++it) cycle += "$" + WideToUtf8(*it) + "$ -> ";
            if (cycles.insert(key).second) {
                findings.push_back("placeholder cycle " + cycle + "$" + WideToUtf8(key) +
                                   "$: the setup refuses this description");
            }
            return;
        }
        if (done.count(key) || !edges.count(key)) return;
        path.push_back(key);
        for (const std::wstring& next : edges[key]) visit(next);
        path.pop_back();
        done.insert(key);
    };
    for (const auto& entry : edges) visit(entry.first);
}

void CheckDuplicateKeys(const SetupDescription& description, std::vector<std::string>& findings) {
    const std::wstring& text = description.GetDescriptionText();
    std::map<std::wstring, int> counts;
    std::vector<std::wstring> order;
    for (size_t open = text.find(L'['); open != std::wstring::npos;
         open = text.find(L'[', open + 1)) {
        const size_t close = text.find(L']', open + 1);
        const size_t nextOpen = text.find(L'[', open + 1);
        if (close == std::wstring::npos || (nextOpen != std::wstring::npos && nextOpen < close))
            continue;
        const std::wstring name = text.substr(open + 1, close - open - 1);
        if (counts[name]++ == 0) order.push_back(name);
    }
    for (const std::wstring& name : order) {
        if (counts[name] > 1) {
            findings.push_back("key " + Quote(name) + " appears " + std::to_string(counts[name]) +
                               " times; only the first counts");
        }
    }
}

void ReportCutList(const std::wstring& key, int delivered, int total,
                   std::vector<std::string>& findings) {
    if (delivered >= total) return;
    findings.push_back("list " + Quote(key) + " ends at its line " + std::to_string(delivered + 1) +
                       " (blank or malformed); the " + std::to_string(total - delivered) +
                       " line(s) from there on are ignored");
}

void CheckLists(SetupDescription& description, std::vector<std::string>& findings) {
    std::wstring type, keyPath, valueName, data;
    int settings = 0;
    for (bool more = description.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data);
         more; more = description.GetNextUninstallRegistrySetting(type, keyPath, valueName, data)) {
        ++settings;
        if (type != L"REG_SZ" && type != L"REG_DWORD") {
            findings.push_back("unknown registry type " + Quote(type) + " for " + Quote(valueName) +
                               " in \"Uninstall registry settings\": the install stops there");
        }
    }
    const int settingItems = CountItems(description, L"Uninstall registry settings");
    ReportCutList(L"Uninstall registry settings", settingItems > 0 ? settings + 1 : 0, settingItems,
                  findings);

    std::wstring value;
    int values = 0;
    for (bool more = description.GetFirstRegistryValueToUninstall(value); more;
         more = description.GetNextRegistryValueToUninstall(value)) {
        ++values;
        if (TrimWhiteSpace(value).empty()) {
            findings.push_back(
                "\"Registry values to uninstall\" holds a blank line, delivered as a value");
        }
    }
    ReportCutList(L"Registry values to uninstall", values,
                  CountItems(description, L"Registry values to uninstall"), findings);

    std::wstring path, shortcut;
    int files = 0;
    bool setupListed = false;
    for (bool more = description.GetFirstApplicationFile(path, shortcut); more;
         more = description.GetNextApplicationFile(path, shortcut)) {
        ++files;
        setupListed = setupListed || path == description.GetSetupFilename();
    }
    ReportCutList(L"Application files", files, CountItems(description, L"Application files"),
                  findings);
    if (!setupListed && !description.GetSetupFilename().empty()) {
        findings.push_back(
            "the setup program " + Quote(description.GetSetupFilename()) +
            " is not among the \"Application files\": the uninstall command would fail");
    }
    int dataFiles = 0;
    for (bool more = description.GetFirstDataFile(path, shortcut); more;
         more = description.GetNextDataFile(path, shortcut)) {
        ++dataFiles;
    }
    ReportCutList(L"Data files", dataFiles, CountItems(description, L"Data files"), findings);
}

}  // namespace

std::vector<std::string> CheckDescriptionText(const std::wstring& plaintext) {
    std::vector<std::string> findings;
    SetupDescription stripped;
    stripped.SetDescriptionText(plaintext);
    stripped.StripComments();
    CheckDuplicateKeys(stripped, findings);
    CheckPlaceholders(stripped, findings);

    SetupDescription description;
    if (!description.LoadText(plaintext)) {
        SetupDescription expanded = stripped;
        switch (expanded.ExpandPlaceholders()) {
            case ExpansionOutcome::Cycle:
                if (!Mentions(findings, "placeholder cycle")) {
                    findings.push_back(
                        "a placeholder lies inside the value it names (directly, or through a "
                        "value that continues it): the setup refuses this description");
                }
                break;
            case ExpansionOutcome::TooLarge:
                findings.push_back("expanding the placeholders inserts more than " +
                                   std::to_string(kMaxExpansionUnits) +
                                   " characters: the setup refuses this description");
                break;
            case ExpansionOutcome::Expanded:
                findings.push_back(
                    "no key \"End\" with the value \"End\": the setup refuses this description");
                break;
        }
    }
    for (const wchar_t* key : kNeededKeys) {
        if (description.GetValue(key, 0).empty()) {
            findings.push_back("key " + Quote(key) + " is missing or empty; the setup needs it");
        }
    }
    const std::wstring website = description.GetWebsiteHome();
    if (StartsWith(website, L"http:") || StartsWith(website, L"https:")) {
        findings.push_back(
            "\"Website Home\" is written with a scheme; \"//\" starts a comment, so write it "
            "without one");
    }
    CheckLists(description, findings);
    return findings;
}
