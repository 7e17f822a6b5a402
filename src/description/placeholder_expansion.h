// The expansion of "$name$" placeholders in a description text. Portable.
//
// The rules: a placeholder runs from a "$" to the next "$" of the current text; a folder
// name gives that folder, any other name item 0 of that key in the current text (empty
// when there is none); the scan goes on at the start of the inserted value, so that
// placeholders inside it are expanded where they land.
//
// The work is linear in the characters inserted: the text is read once, values are looked
// up through indexes of the key markers instead of a search of the whole text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class ExpansionOutcome {
    Expanded,
    Cycle,     // a placeholder inside a value inserted for the same name, or inside its own key
    TooLarge,  // more than kMaxExpansionUnits inserted
};

// Every character inserted counts (values that are themselves placeholders too), and so
// does a plain search that a name with brackets needs. 32 Mi code units: a description of
// several megabytes with 100,000 placeholders of full paths (260 characters) inserts about
// 26 Mi; nesting that doubles a value forty times stops here after under half a
// second and 64 MiB of text, instead of filling the 2 GiB of a 32-bit process.
inline constexpr size_t kMaxExpansionUnits = size_t{1} << 25;

// Where the value of one "$Install Folder$" placeholder landed in the expanded text.
struct TextSpan {
    size_t begin;
    size_t end;
};

// Answers the folder of a folder name ("Program Files Folder", ...); false for other names.
using FolderLookup = std::function<bool(const std::wstring& name, std::wstring& folder)>;

// Expands `text` into `expanded`. `installFolderSpans` receives, in text order, the spans
// of the expanded text that "$Install Folder$" placeholders produced (outermost only), so
// that another folder can take their place later. On any outcome other than Expanded the
// outputs are unspecified.
ExpansionOutcome ExpandPlaceholderText(const std::wstring& text, const FolderLookup& folders,
                                       std::wstring& expanded,
                                       std::vector<TextSpan>& installFolderSpans);
