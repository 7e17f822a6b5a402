// The bundle at start (Windows): a Setup.exe that carries its package extracts it into
// a new folder of its own under the user's temporary folder and runs from there.
#pragma once

#include <string>

#include "common/win_handles.h"

enum class BundleStart {
    NotABundle,  // a plain Setup.exe: it runs from its own folder
    Extracted,   // the package is in Path()
    Damaged,     // cut short, changed, or not extractable: nothing may be read
};

// Owns the extracted folder: it is removed when the object ends, however the run ends.
// A folder that a killed run left behind is removed by the next start.
class BundleFolder {
public:
    BundleFolder() = default;
    ~BundleFolder();
    BundleFolder(const BundleFolder&) = delete;
    BundleFolder& operator=(const BundleFolder&) = delete;

    // Reads the running program's own file: the trailer, the archive's SHA-256 (the
    // whole archive, before anything is written), then extracts it.
    BundleStart Open();
    // The extracted package, with a trailing backslash.
    const std::wstring& Path() const { return path_; }

private:
    void Remove();

    std::wstring path_;
    // Held open while the run lasts, without delete sharing: the mark of a folder in
    // use that the clean-up of left-behind folders skips.
    UniqueHandle inUse_;
};

// The folders are named this prefix and 16 hexadecimal digits.
inline constexpr wchar_t kBundleFolderPrefix[] = L"VaroreSetup-";
