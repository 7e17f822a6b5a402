// "eifpack bundle": the package folder as an archive, compressed; and the inspection
// of a bundle. Native (POSIX file calls; liblzma's encoder).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bundle/bundle_format.h"
#include "bundle_image.h"

// The package folder as a POSIX ustar archive: folders before what they hold, names
// sorted, no times, owners or modes of the vendor's machine (the same folder gives the
// same bytes). Only folders and regular files, with names IsSafeArchiveName accepts.
bool MakePackageArchive(const std::string& folder, std::vector<unsigned char>& tar,
                        std::string& error);

// One .xz stream (LZMA2 at the highest preset, its dictionary no larger than the data).
bool CompressXz(const std::vector<unsigned char>& data, std::vector<unsigned char>& xz,
                std::string& error);

struct BundleEntry {
    std::string name;  // '/' between levels
    bool folder = false;
    uint64_t size = 0;
};

// Reads a bundle's trailer, checks its hash and lists (or, with `extractTo`, writes
// into that new folder) its entries. `error` says why it cannot be used.
bool ReadBundleFile(const std::vector<unsigned char>& bundle, std::vector<BundleEntry>& entries,
                    BundleLayout& layout, const std::string& extractTo, std::string& error);
