// A package folder on this machine, as the package check and the package signing look
// at it. POSIX.
#pragma once

#include <string>
#include <vector>

enum class PathKind { Missing, File, Folder, Other };

// What the path names, links followed.
PathKind KindOf(const std::string& path);

// The names in the folder (not "." and ".."), sorted; false when it cannot be listed.
bool ListNames(const std::string& folder, std::vector<std::string>& names);
// The same, none when it cannot be listed.
std::vector<std::string> NamesIn(const std::string& folder);

// The names of the regular files directly in the folder, sorted: the files that the
// setup copies for a folder entry ("Samples\") and removes again.
std::vector<std::string> TopLevelFiles(const std::string& folder);
