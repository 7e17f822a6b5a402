// Post-link step of Setup.exe: GNU ld lays out the program's _load_config_used
// structure but leaves the load-configuration data directory empty, so Windows never
// reads it. This points the directory at the structure (found through the link map)
// and writes the checksum again, in place.
//
//   pe-load-config <program.exe> <link.map>
//
// The file keeps its length; only the directory entry and the checksum change.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pe_image.h"

namespace {

bool ReadFile(const char* path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The program is removed on failure: left in place, a build would take it for finished
// and ship it without its load configuration.
int Fail(const char* program, const std::string& message) {
    std::fprintf(stderr, "pe-load-config: %s: %s (removed)\n", program, message.c_str());
    std::remove(program);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pe-load-config <program.exe> <link.map>\n");
        return 2;
    }
    std::string program, map;
    if (!ReadFile(argv[1], program)) return Fail(argv[1], "cannot read the program");
    if (!ReadFile(argv[2], map)) return Fail(argv[1], std::string("cannot read ") + argv[2]);

    uint32_t address = 0;
    if (!pe::FindMapSymbol(map, "_load_config_used", address)) {
        return Fail(argv[1], "the link map names no _load_config_used");
    }
    pe::Image image;
    std::string error;
    if (!image.Parse(std::vector<uint8_t>(program.begin(), program.end()), error) ||
        !pe::FillLoadConfigDirectory(image, address, error)) {
        return Fail(argv[1], error);
    }
    std::fstream out(argv[1], std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(image.Bytes().data()),
              static_cast<std::streamsize>(image.Bytes().size()));
    if (!out.flush()) return Fail(argv[1], "cannot write the program");
    return 0;
}
