/*
 * Classifies paths with stat and lists a folder's entries in sorted order, so callers see the same
 * order on every run. TopLevelFiles builds on NamesIn and KindOf: it joins each name to the folder
 * with PathInFolder and keeps only regular files.
 */
#include "package_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "packer_files.h"

PathKind KindOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return PathKind::Missing;
    if (S_ISREG(info.st_mode)) return PathKind::File;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The result of ListNames is dropped, so a folder that cannot be opened yields an empty list,
    // the same as an empty folder.
    ListNames(folder, names);
    return names;
}

bool ListNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    for (dirent* entry = readdir(dir); entry; entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // readdir gives no set order, and std::sort compares bytes, so "Zeta" sorts before "alpha".
    std::sort(names.begin(), names.end());
    return true;
}

std::vector<std::string> TopLevelFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : NamesIn(folder)) {
        if (KindOf(PathInFolder(folder, name)) == PathKind::File) files.push_back(name);
    }
    return files;
}
