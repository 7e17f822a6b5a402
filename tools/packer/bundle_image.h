// The parts of a bundle as bytes: the ustar archive, the program part without its
// signature, and the assembled file (src/bundle/bundle_format.h). Portable: the packer
// writes bundles with it, the tests make damaged ones.
#pragma once

#include <string>
#include <vector>

#include "bundle/bundle_format.h"

// A POSIX ustar archive with no times, owners or modes of the vendor's machine.
class TarWriter {
public:
    // `name`: '/' between levels. False (with `error`) for a name ustar cannot hold.
    bool AddFolder(const std::string& name, std::string& error);
    bool AddFile(const std::string& name, const std::vector<unsigned char>& bytes,
                 std::string& error);
    // The end of the archive (two zero blocks); the writer is then empty again.
    std::vector<unsigned char> Finish();

private:
    bool PutHeader(const std::string& name, bool folder, uint64_t size, std::string& error);
    std::vector<unsigned char> tar_;
};

// The program part of a bundle: `program` without an Authenticode signature (the
// bundle is signed as a whole). False for a file that is no PE file or carries data
// after its sections already (a bundle, for instance).
bool BundleStub(const std::vector<unsigned char>& program, std::vector<unsigned char>& stub,
                std::string& error);

// stub + archive + zero padding to 8 bytes + trailer.
std::vector<unsigned char> AssembleBundle(const std::vector<unsigned char>& stub,
                                          const std::vector<unsigned char>& archive,
                                          BundleCompression compression);
