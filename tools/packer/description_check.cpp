/*
 * Checks the text of a setup description and returns findings, each with a line and a severity.
 * Run fixes the order of the passes. The first reads the raw text for comments glued to values.
 * The next ones read the text with comments removed: they pair "$" signs and take stray ones out,
 * find key marks, and check placeholder names and cycles. The last ones load that text into a
 * SetupDescription, expand it, and check keys, lists, registry settings, file lists and contacts
 * with the same readers the setup uses. CheckKeyMarks fills the key-line and value-start maps that
 * later passes read, so it must run before them.
 */
#include "description_check.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>

#include "common/text.h"
#include "description/description_keys.h"
#include "description/setup_description.h"
#include "install/install_rules.h"
#include "registry/registry_path.h"

namespace {

// The registry value in which the setup remembers the chosen language.
const wchar_t kLanguageValueFolder[] = L"HKEY_CURRENT_USER\\Software\\Varore's Projects\\";
// A registry settings key path that does not contain this piece writes no uninstall entry.
const wchar_t kUninstallEntryFolder[] =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The description's own file; it must be among the application files for the installed setup to be
// able to uninstall.
const wchar_t kDescriptionFileName[] = L"Setup.eif";

bool IsSpace(wchar_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Exact, case-sensitive match against the known keys; null for an unknown name.
const DescriptionKey* FindDescriptionKey(const std::wstring& name) {
    for (const DescriptionKey& key : kDescriptionKeys) {
        if (name == key.name) return &key;
    }
    return nullptr;
}

// Folder placeholders need no key of their own, so the checks skip them.
bool IsFolderName(const std::wstring& name) {
    return std::any_of(std::begin(kFolderPlaceholderNames), std::end(kFolderPlaceholderNames),
                       [&](const wchar_t* folder) { return name == folder; });
}

// Edit distance in which a change of letter case alone costs 1 and any other edit 2.
int Distance(const std::wstring& a, const std::wstring& b) {
    // Keeps two rows of the cost matrix. Row 0 costs 2 per inserted character. For example, "end"
    // against "End" costs 1 (one case change), and "Emd" against "End" costs 2 (one other change).
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(2 * j);
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(2 * i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const wchar_t x = a[i - 1];
            const wchar_t y = b[j - 1];
            const int change = x == y ? 0 : std::towlower(x) == std::towlower(y) ? 1 : 2;
            current[j] = std::min({previous[j - 1] + change, previous[j] + 2, current[j - 1] + 2});
        }
        previous.swap(current);
    }
    return previous[b.size()];
}

struct Placeholder {
    std::wstring name;
    int line;
};

struct KeyMark {
    std::wstring name;
    int line;
};

// One instance serves a single Run: the passes append to findings_, placeholders_ and the maps
// without clearing them.
class DescriptionChecker {
public:
    explicit DescriptionChecker(const std::wstring& text) : original_(text) {}

    std::vector<Finding> Run() {
        CheckComments();
        // A separate SetupDescription strips the comments, so text_ is exactly what the setup
        // reads after comment removal.
        SetupDescription stripped;
        stripped.SetDescriptionText(original_);
        stripped.StripComments();
        text_ = stripped.GetDescriptionText();
        // CheckDollarSigns may remove stray signs from text_, and CheckKeyMarks records offsets
        // into the result, so the two must run in this order.
        CheckDollarSigns();
        CheckKeyMarks();
        CheckPlaceholders();

        // The rest reads the description as the setup does. Comment removal keeps every
        // line feed and no expanded value holds one, so lines stay where they were.
        description_.SetDescriptionText(text_);
        CheckExpansion(description_.ExpandPlaceholders());
        // ItemLine looks positions up in the expanded text, so this index must be built after the
        // expansion.
        expandedLines_ = LineIndex(description_.GetDescriptionText());
        CheckEndAndRequiredKeys();
        CheckSingleValues();
        CheckRegistrySettings();
        CheckValuesToUninstall();
        CheckFileLists();
        CheckContacts();
        // Findings come in pass order and are sorted by their position only at the end.
        SortFindings(findings_);
        return findings_;
    }

private:
    void Add(int line, Severity severity, std::string message) {
        findings_.push_back({line, 0, severity, std::move(message)});
    }

    // The last line that holds anything: where a missing key would go.
    int LastLine() const {
        const size_t end = original_.find_last_not_of(L" \t\r\n");
        return end == std::wstring::npos ? 1 : LineIndex(original_).LineOf(end);
    }

    // Line of item `item` of a key in the expanded text: items are single lines, and the
    // first one begins at the first non-blank character behind the key.
    int ItemLine(const std::wstring& key, size_t item) {
        auto found = firstItemLine_.find(key);
        if (found == firstItemLine_.end()) {
            const std::wstring& text = description_.GetDescriptionText();
            size_t at = static_cast<size_t>(std::max(description_.FindKey(key), 0));
            while (at < text.size() && IsSpace(text[at])) ++at;
            found = firstItemLine_.emplace(key, expandedLines_.LineOf(at)).first;
        }
        return found->second + static_cast<int>(item);
    }

    // 0 for a key that was never written.
    int KeyLine(const std::wstring& key) const {
        const auto found = firstKeyLine_.find(key);
        return found == firstKeyLine_.end() ? 0 : found->second;
    }

    // "//" runs to the end of its line. Behind blanks it is a comment; glued to a value
    // ("https://...") it cuts the value short.
    void CheckComments() {
        // After each "//" the search resumes at the next line feed, because the rest of that line
        // is already comment.
        const LineIndex lines(original_);
        size_t from = 0;
        for (size_t at = original_.find(L"//"); at != std::wstring::npos;
             at = original_.find(L"//", from)) {
            const int line = lines.LineOf(at);
            const size_t lineStart = lines.LineStart(line);
            const std::wstring before = TrimWhiteSpace(original_.substr(lineStart, at - lineStart));
            // A line that holds only one key mark, such as "[Key]" followed by "//", is allowed.
            // find(L']') equal to the last index means the first ']' is the last character.
            const bool keyOnly = !before.empty() && before.front() == L'[' &&
                                 before.back() == L']' && before.find(L']') == before.size() - 1;
            if (!before.empty() && !keyOnly && !IsSpace(original_[at - 1])) {
                std::string message = "\"//\" starts a comment, so this value becomes " +
                                      Quote(before) + " and the rest of the line is lost";
                if (before.find(L"http:") != std::wstring::npos ||
                    before.find(L"https:") != std::wstring::npos) {
                    message += "; write a web address without its scheme (www.example.com)";
                }
                Add(line, Severity::Error, message);
            }
            // Without a further line feed, the rest of the text is comment, so the search stops.
            from = original_.find(L'\n', at + 1);
            if (from == std::wstring::npos) break;
        }
    }

    // Pairs the "$" signs as the expansion does. A pair that spans lines is a stray "$"
    // whose partner lies further on: the expansion would swallow everything between, so
    // it is reported once and left out of the text that the other checks read.
    void CheckDollarSigns() {
        const LineIndex lines(text_);
        std::vector<size_t> signs;
        for (size_t at = text_.find(L'$'); at != std::wstring::npos; at = text_.find(L'$', at + 1))
            signs.push_back(at);
        std::vector<size_t> stray;
        for (size_t i = 0; i < signs.size();) {
            const size_t p = signs[i];
            // A last sign without a partner only gets a warning and is kept in the text.
            if (i + 1 == signs.size()) {
                Add(lines.LineOf(p), Severity::Warning,
                    "this \"$\" has no partner; it stays in the text as written");
                break;
            }
            const size_t q = signs[i + 1];
            if (text_.find(L'\n', p) < q) {
                Add(lines.LineOf(p), Severity::Error,
                    "this \"$\" has no partner on its line; the setup pairs it with the \"$\" "
                    "on line " +
                        std::to_string(lines.LineOf(q)) + " and drops everything between");
                stray.push_back(p);
                ++i;
                continue;
            }
            placeholders_.push_back({text_.substr(p + 1, q - p - 1), lines.LineOf(p)});
            i += 2;
        }
        // Rebuilds text_ without the stray signs. Removing a single "$" never removes a line feed,
        // so the lines recorded for placeholders still hold.
        if (stray.empty()) return;
        std::wstring kept;
        kept.reserve(text_.size());
        size_t from = 0;
        for (const size_t at : stray) {
            kept.append(text_, from, at - from);
            from = at + 1;
        }
        kept.append(text_, from, std::wstring::npos);
        text_.swap(kept);
    }

    // Every "[" begins a key name up to its "]" and ends the value before it.
    void CheckKeyMarks() {
        const LineIndex lines(text_);
        std::set<std::wstring> placeholderNames;
        for (const Placeholder& p : placeholders_) placeholderNames.insert(p.name);
        // firstOpen is the text's size when the text holds no "[".
        const size_t firstOpen = std::min(text_.find(L'['), text_.size());
        if (!TrimWhiteSpace(text_.substr(0, firstOpen)).empty()) {
            size_t at = 0;
            while (IsSpace(text_[at])) ++at;
            Add(lines.LineOf(at), Severity::Warning,
                "text before the first key belongs to no key; the setup ignores it");
        }
        std::wstring current;
        // A key name must close with "]" on its own line, before any other "[". After a mark that
        // fails, scanning goes on from the next "[".
        for (size_t open = firstOpen; open < text_.size(); open = text_.find(L'[', open + 1)) {
            const int line = lines.LineOf(open);
            const size_t end = text_.find_first_of(L"[]\n", open + 1);
            if (end == std::wstring::npos || text_[end] != L']') {
                Add(line, Severity::Error,
                    current.empty()
                        ? std::string("this \"[\" opens no key (no \"]\" on its line)")
                        : "this \"[\" opens no key (no \"]\" on its line) and ends the value "
                          "of [" +
                              WideToUtf8(current) + "] here; a value cannot hold \"[\"");
                if (end == std::wstring::npos) break;
                continue;
            }
            const std::wstring name = text_.substr(open + 1, end - open - 1);
            current = name;
            const auto first = firstKeyLine_.emplace(name, line);
            // The value start is kept only for a key's first occurrence, which is the one the
            // setup reads.
            if (first.second) keyValueStart_[name] = end + 1;
            if (!first.second) {
                Add(line, Severity::Error,
                    "key [" + WideToUtf8(name) + "] was already written on line " +
                        std::to_string(first.first->second) +
                        "; the setup reads only the first one");
                continue;
            }
            // A name that a placeholder uses is not reported as unknown, because it can supply the
            // value for that placeholder.
            if (!FindDescriptionKey(name) && !placeholderNames.count(name)) {
                Add(line, Severity::Error,
                    "unknown key [" + WideToUtf8(name) +
                        "]: the setup does not read it (nearest known key: [" +
                        WideToUtf8(NearestKnownKey(name)) + "])");
            }
        }
    }

    void CheckPlaceholders() {
        std::set<std::wstring> reported;
        for (const Placeholder& p : placeholders_) {
            // Skips folder names, names that are written as keys, and names already reported.
            if (IsFolderName(p.name) || firstKeyLine_.count(p.name) ||
                !reported.insert(p.name).second) {
                continue;
            }
            std::string message = "placeholder $" + WideToUtf8(p.name) +
                                  "$ names no key and no folder; it becomes "
                                  "empty text";
            // "$$" yields an empty name.
            if (p.name.empty()) message = "\"$$\" names nothing; it becomes empty text";
            Add(p.line, Severity::Error, message);
        }
        CheckPlaceholderCycles();
    }

    // The first line of a key's value in the text before expansion, from the key marks
    // already found (looking each key up in the text again would cost a pass per key).
    std::wstring FirstItem(const std::wstring& key) const {
        // A value runs up to the next "[" or the end of the text. Leading blanks are skipped, and
        // only the first line is returned; a key that was never written gives empty text.
        const auto found = keyValueStart_.find(key);
        if (found == keyValueStart_.end()) return std::wstring();
        size_t begin = found->second;
        const size_t end = std::min(text_.find(L'[', begin), text_.size());
        while (begin < end && IsSpace(text_[begin])) ++begin;
        const size_t lineEnd = std::min(text_.find(L'\n', begin), end);
        return text_.substr(begin, lineEnd - begin);
    }

    // A key's first item holds placeholders of other keys; a path back to a key on it is
    // a cycle, which the setup refuses. Walked without recursion:
    // a hostile chain of keys may be tens of thousands long.
    void CheckPlaceholderCycles() {
        // A worklist builds the graph of keys reachable from the placeholders. Each written key
        // gets as its edges the placeholder names in its first item. Folder names and unwritten
        // keys get no node, and the edges.count check visits each key only once.
        std::map<std::wstring, std::vector<std::wstring>> edges;
        std::vector<std::wstring> pending;
        for (const Placeholder& p : placeholders_) pending.push_back(p.name);
        while (!pending.empty()) {
            const std::wstring key = pending.back();
            pending.pop_back();
            if (edges.count(key) || IsFolderName(key) || !keyValueStart_.count(key)) continue;
            std::vector<std::wstring>& names = edges[key];
            const std::wstring value = FirstItem(key);
            // Pairs signs left to right within the value: "$A$x$B$" gives A and B, and an odd last
            // "$" is ignored.
            for (size_t p = value.find(L'$'); p != std::wstring::npos;) {
                const size_t q = value.find(L'$', p + 1);
                if (q == std::wstring::npos) break;
                names.push_back(value.substr(p + 1, q - p - 1));
                p = value.find(L'$', q + 1);
            }
            pending.insert(pending.end(), names.begin(), names.end());
        }

        // Depth-first search with an explicit stack. An edge to a key still marked Open is a back
        // edge, and so a cycle; each target is reported at most once.
        enum class Mark { Open, Done };
        std::map<std::wstring, Mark> marks;
        std::set<std::wstring> reported;
        for (const auto& start : edges) {
            if (marks.count(start.first)) continue;
            // The path from `start`, each key with the index of its next edge.
            std::vector<std::pair<std::wstring, size_t>> path{{start.first, 0}};
            marks[start.first] = Mark::Open;
            while (!path.empty()) {
                const std::wstring key = path.back().first;
                const std::vector<std::wstring>& next = edges[key];
                if (path.back().second == next.size()) {
                    marks[key] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                const std::wstring target = next[path.back().second++];
                // Targets without a node are folders or unwritten keys, and those cannot close a
                // cycle.
                if (!edges.count(target)) continue;
                const auto mark = marks.find(target);
                if (mark == marks.end()) {
                    marks[target] = Mark::Open;
                    path.push_back({target, 0});
                } else if (mark->second == Mark::Open && reported.insert(target).second) {
                    ReportCycle(path, target);
                }
            }
        }
    }

    void ReportCycle(const std::vector<std::pair<std::wstring, size_t>>& path,
                     const std::wstring& target) {
        constexpr size_t kShownKeys = 8;
        // Walks back to the target's place on the path, so the report starts at the target. For
        // path A, B, C with target B, the text becomes "$B$ -> $C$ -> $B$". Beyond 8 keys the rest
        // is counted: for 12 keys it shows 8 and then "... (4 more) -> ".
        size_t from = path.size();
        while (from > 0 && path[from - 1].first != target) --from;
        if (from > 0) --from;
        std::string cycle;
        for (size_t i = from; i < path.size(); ++i) {
            if (i - from == kShownKeys) {
                cycle += "... (" + std::to_string(path.size() - i) + " more) -> ";
                break;
            }
            cycle += "$" + WideToUtf8(path[i].first) + "$ -> ";
        }
        Add(KeyLine(target), Severity::Error,
            "placeholder cycle " + cycle + "$" + WideToUtf8(target) +
                "$: the setup refuses this description");
    }

    // The setup refuses a description whose expansion meets a cycle or grows beyond its
    // bound; the cycles between keys are reported above with their path, others here.
    void CheckExpansion(ExpansionOutcome outcome) {
        // Key cycles are recognized by their message prefix, so ReportCycle's text must keep
        // starting with "placeholder cycle".
        const bool cycleReported =
            std::any_of(findings_.begin(), findings_.end(), [](const Finding& finding) {
                return finding.message.rfind("placeholder cycle", 0) == 0;
            });
        if (outcome == ExpansionOutcome::Cycle && !cycleReported) {
            Add(0, Severity::Error,
                "a placeholder lies inside the value it names (directly, or through a value "
                "that continues it): the setup refuses this description");
        } else if (outcome == ExpansionOutcome::TooLarge) {
            Add(0, Severity::Error,
                "expanding the placeholders inserts more than " +
                    std::to_string(kMaxExpansionUnits) +
                    " characters: the setup refuses this description");
        }
    }

    void CheckEndAndRequiredKeys() {
        const int endLine = KeyLine(kKeyEnd);
        // The value of [End] must be exactly "End". Without an [End] mark, the finding goes on the
        // last line that holds text.
        if (description_.GetValue(kKeyEnd, 0) != kKeyEnd) {
            Add(endLine > 0 ? endLine : LastLine(), Severity::Error,
                endLine > 0 ? "the value of [End] is not exactly \"End\": the setup refuses "
                              "this description"
                            : "no key [End] with the value \"End\": the setup refuses this "
                              "description (write [End] and End as its last two lines)");
        }
        for (const DescriptionKey& key : kDescriptionKeys) {
            // [End] was checked above with its own message.
            if (!key.required || key.name == std::wstring(kKeyEnd)) continue;
            if (description_.FindKey(key.name) < 0) {
                Add(LastLine(), Severity::Error,
                    "no key [" + WideToUtf8(key.name) + "]; the setup needs it");
            } else if (description_.GetValue(key.name, 0).empty()) {
                Add(KeyLine(key.name), Severity::Error,
                    "key [" + WideToUtf8(key.name) + "] is empty; the setup needs its value");
            }
        }
    }

    void CheckSingleValues() {
        for (const DescriptionKey& key : kDescriptionKeys) {
            // A key that is not a list but has two or more items is reported on the line of item
            // 1.
            if (key.list || description_.GetItemCount(key.name) < 2) continue;
            Add(ItemLine(key.name, 1), Severity::Warning,
                "[" + WideToUtf8(key.name) +
                    "] takes one line; the setup ignores this line and the ones after it");
        }
    }

    // `stop` is the index of the item that ended the reading; a stop at or beyond the total means
    // the whole list was read. For example, with 5 items and stop 2, items 3 and 4 are counted as
    // "the 2 lines after it are ignored".
    void ReportCutList(const std::wstring& key, size_t stop, const std::string& why) {
        const size_t total = description_.GetItemCount(key);
        if (stop >= total) return;
        const size_t ignored = total - stop - 1;
        std::string message = why + " ends the list [" + WideToUtf8(key) + "]";
        if (ignored > 0) {
            message += "; the " + std::to_string(ignored) + " line" + (ignored > 1 ? "s" : "") +
                       " after it " + (ignored > 1 ? "are" : "is") + " ignored";
        }
        Add(ItemLine(key, stop), Severity::Error, message);
    }

    void CheckRegistryRoot(const std::wstring& path, int line) {
        // A path without a backslash names a key only when it is exactly a root's name.
        const std::wstring root = path.substr(0, path.find(L'\\'));
        RegistryRoot parsed = RegistryRoot::None;
        std::vector<std::wstring> keyNames;
        const bool exact = SplitRegistryKeyPath(root, parsed, keyNames);
        if (exact) return;
        Add(line, Severity::Error,
            Quote(root) +
                " is not a registry root; write one of HKEY_CURRENT_USER, "
                "HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS, "
                "HKEY_CURRENT_CONFIG");
    }

    void CheckRegistrySettings() {
        const std::wstring key = kKeyUninstallRegistrySettings;
        if (description_.GetItemCount(key) == 0) return;
        std::wstring type, keyPath, valueName, data;
        std::set<std::wstring> names;
        size_t delivered = 0;
        // Item 0 is the key path, so the settings are items 1 onwards. Counting before ItemLine
        // gives each setting its own item line.
        for (bool more =
                 description_.GetFirstUninstallRegistrySetting(type, keyPath, valueName, data);
             more;
             more = description_.GetNextUninstallRegistrySetting(type, keyPath, valueName, data)) {
            ++delivered;
            const int line = ItemLine(key, delivered);
            names.insert(valueName);
            if (type != L"REG_SZ" && type != L"REG_DWORD") {
                Add(line, Severity::Error,
                    "unknown registry type " + Quote(type) +
                        " (REG_SZ or REG_DWORD): the install stops here");
            } else if (type == L"REG_DWORD" && !IsDecimal(data)) {
                Add(line, Severity::Warning,
                    "REG_DWORD data " + Quote(data) +
                        " is not a decimal number; the setup "
                        "writes " +
                        std::to_string(ParseDwordData(data)));
            }
        }
        keyPath = TrimWhiteSpace(description_.GetValue(key, 0));
        CheckRegistryRoot(keyPath, ItemLine(key, 0));
        // The item right after the last delivered setting is the line that stopped the reading.
        ReportCutList(key, delivered + 1, "this line is not TYPE:NAME=DATA and");
        if (keyPath.find(kUninstallEntryFolder) == std::wstring::npos) {
            Add(ItemLine(key, 0), Severity::Warning,
                "these settings write no uninstall entry (...\\CurrentVersion\\Uninstall\\NAME): "
                "the application will not be listed for removal");
            return;
        }
        // An uninstall entry needs both values to appear in the removal list.
        for (const wchar_t* needed : {L"DisplayName", L"UninstallString"}) {
            if (names.count(needed)) continue;
            Add(ItemLine(key, 0), Severity::Error,
                "the uninstall entry writes no " + WideToUtf8(needed) +
                    ": the application will not be listed for removal");
        }
    }

    static bool IsDecimal(const std::wstring& data) {
        const std::wstring trimmed = TrimWhiteSpace(data);
        // `digits` is the index where the digits start, after an optional sign. At least one digit
        // must follow, so "+" alone is false, and "12a" is false as well.
        const size_t digits = trimmed.empty() || (trimmed[0] != L'-' && trimmed[0] != L'+') ? 0 : 1;
        return trimmed.size() > digits &&
               std::all_of(trimmed.begin() + static_cast<std::ptrdiff_t>(digits), trimmed.end(),
                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    }

    void CheckValuesToUninstall() {
        const std::wstring key = kKeyRegistryValuesToUninstall;
        std::wstring value;
        size_t delivered = 0;
        bool languageRemoved = false;
        // The language value's path is the fixed folder followed by the value of the language key.
        const std::wstring languageValue =
            kLanguageValueFolder + description_.GetValue(kKeyLanguageRegKey, 0);
        for (bool more = description_.GetFirstRegistryValueToUninstall(value); more;
             more = description_.GetNextRegistryValueToUninstall(value)) {
            // Unlike the registry settings, items are counted from 0 here.
            const int line = ItemLine(key, delivered++);
            const std::wstring trimmed = TrimWhiteSpace(value);
            if (trimmed.empty()) {
                Add(line, Severity::Error,
                    "a blank line in [Registry values to uninstall] is read as a value path and "
                    "fails");
                continue;
            }
            CheckRegistryRoot(trimmed, line);
            languageRemoved = languageRemoved || trimmed == languageValue;
        }
        ReportCutList(key, delivered, "this blank line");
        if (!languageRemoved && !description_.GetValue(kKeyLanguageRegKey, 0).empty()) {
            Add(KeyLine(kKeyLanguageRegKey), Severity::Warning,
                "the remembered language " + Quote(languageValue) +
                    " is not among the [Registry values to uninstall]: the uninstall leaves it "
                    "behind");
        }
    }

    void CheckFileLists() {
        std::set<std::wstring> entries;
        for (const wchar_t* key : {kKeyApplicationFiles, kKeyDataFiles}) {
            std::wstring path, shortcut;
            size_t delivered = 0;
            // Compares text, because `key` is only a pointer into the constants.
            const bool application = key == std::wstring(kKeyApplicationFiles);
            for (bool more = application ? description_.GetFirstApplicationFile(path, shortcut)
                                         : description_.GetFirstDataFile(path, shortcut);
                 more; more = application ? description_.GetNextApplicationFile(path, shortcut)
                                          : description_.GetNextDataFile(path, shortcut)) {
                ++delivered;
                const InstallEntry entry = ReadInstallEntry(path, shortcut, application);
                // Only application file paths are gathered, for the check of needed files below.
                if (application) entries.insert(entry.path);
                // A file is copied to the top of its folder under its last name; the
                // uninstall would look for it below its folder part and leave it behind.
                // A "-" entry is only removed, where it is listed; a folder entry keeps
                // its path.
                if (application && !entry.removalOnly && !entry.isFolder &&
                    entry.path.find_first_of(L"\\/") != std::wstring::npos) {
                    // delivered was already counted up for this entry, hence the - 1.
                    Add(ItemLine(key, delivered - 1), Severity::Error,
                        Quote(entry.path) +
                            " names a file below a folder: the setup copies it to the top of the "
                            "installation folder, and the uninstall then leaves it behind; list "
                            "its folder (\"Folder\\\") instead");
                }
            }
            ReportCutList(key, delivered, "this line (blank, or nothing before its \":\")");
        }
        if (description_.GetItemCount(kKeyApplicationFiles) == 0) return;
        const int line = ItemLine(kKeyApplicationFiles, 0);
        const std::pair<std::wstring, const char*> needed[] = {
            {description_.GetSetupFilename(),
             "the installed setup program is what removes the application again"},
            {kDescriptionFileName, "the installed setup program cannot uninstall without it"},
            {description_.GetScreenshotFilename(),
             "the installed setup program cannot uninstall without it"},
            {description_.GetApplicationFilename(),
             "the setup starts it after the install and names it in the uninstall entry"},
        };
        for (const auto& item : needed) {
            // An empty file name, such as an absent screenshot, needs no entry.
            if (item.first.empty() || entries.count(item.first)) continue;
            Add(line, Severity::Error,
                Quote(item.first) + " is not among the [Application files]: " + item.second);
        }
    }

    void CheckContacts() {
        const std::wstring email = description_.GetEmail();
        if (!email.empty() && email.find(L'@') == std::wstring::npos) {
            Add(KeyLine(kKeyEmail), Severity::Warning,
                "[E-mail] " + Quote(email) + " holds no \"@\"; the e-mail button cannot reach it");
        }
        const std::wstring website = description_.GetWebsiteHome();
        // "https://..." is cut to "https:" and reported with its comment already.
        if ((StartsWith(website, L"http:") || StartsWith(website, L"https:")) &&
            website.back() != L':') {
            Add(KeyLine(kKeyWebsiteHome), Severity::Warning,
                "[Website Home] begins with a scheme; the setup adds its own");
        }
    }

    const std::wstring original_;
    std::wstring text_;  // comments removed, stray "$" signs taken out
    std::vector<Placeholder> placeholders_;
    // Line of each key name's first occurrence, filled by CheckKeyMarks.
    std::map<std::wstring, int> firstKeyLine_;
    std::map<std::wstring, size_t> keyValueStart_;  // just behind the key's "]"
    std::map<std::wstring, int> firstItemLine_;     // line of each list's item 0, found once
    SetupDescription description_;
    // Starts on empty text; Run replaces it after the expansion, before ItemLine first reads it.
    LineIndex expandedLines_{std::wstring()};
    std::vector<Finding> findings_;
};

}  // namespace

std::wstring NearestKnownKey(const std::wstring& name) {
    std::wstring nearest;
    // best stays -1 until the first key has been compared. Only a strictly smaller distance
    // replaces the nearest key, so on a tie the earlier key in kDescriptionKeys wins.
    int best = -1;
    // A name longer than any key is compared by its start: the distance costs the
    // product of the lengths, and a hostile "name" may be a whole line long.
    const std::wstring start = name.substr(0, 64);
    for (const DescriptionKey& key : kDescriptionKeys) {
        const int distance = Distance(start, key.name);
        if (best < 0 || distance < best) {
            best = distance;
            nearest = key.name;
        }
    }
    return nearest;
}

std::vector<Finding> CheckDescriptionText(const std::wstring& text) {
    // A new checker for each call, since one instance serves only a single Run.
    return DescriptionChecker(text).Run();
}
