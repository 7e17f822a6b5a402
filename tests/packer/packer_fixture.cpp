/*
 * Helpers for the eifpack tests. RunTool calls the command-line entry point inside the test
 * process and captures its exit code and both output streams. ScratchFolder makes a unique folder
 * under the temporary folder and deletes it, with everything in it, when the object is destroyed.
 * The file helpers read or write whole files in binary mode. AssemblePackage copies the example
 * files into a new folder, writes the two programs, packs Setup.eif with RunTool and then signs
 * the folder the same way.
 */
#include "packer_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../support/bundle/minimal_pe.h"
#include "eifpack_cli.h"

EifpackRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    EifpackRun run;
    // The version and the key folder come from build-time macros, so every run reads the same keys
    // folder under the source tree.
    run.code = RunEifpack(args, {EIFPACK_VERSION, SETUP_SOURCE_DIR "/keys"}, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty. mkdtemp replaces the six X characters in
    // place, so the pattern must be a writable buffer.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/eifpack-test-XXXXXX";
    // When mkdtemp fails, path_ stays empty, Path() returns an empty string and the destructor
    // removes nothing.
    if (mkdtemp(&pattern[0])) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;  // a leftover scratch folder is no test failure
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& bytes) {
    // trunc and binary make the file hold exactly these bytes; a failed open is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // True for any path that stat can reach, folders included.
    return stat(path.c_str(), &info) == 0;
}

std::string ExampleKey(const char* name) {
    return std::string(SETUP_SOURCE_DIR "/keys/") + name;
}

std::string ExampleFile(const std::string& name) {
    return std::string(SETUP_SOURCE_DIR "/example/") + name;
}

bool AssemblePackage(const std::string& folder, const std::string& description) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An existing folder leaves error unset, so it is not refused; a missing parent sets error.
    fs::create_directory(folder, error);
    if (error) return false;
    for (const char* name :
         {"screenshot.bmp", "Text - English.csv", "Text - German.csv", "Example Notes.txt"}) {
        fs::copy_file(ExampleFile(name), folder + "/" + name, error);
        if (error) return false;
    }
    fs::copy(ExampleFile("Samples"), folder + "/Samples", fs::copy_options::recursive, error);
    if (error) return false;
    // The smallest program that a bundle can be made of.
    const std::vector<unsigned char> program = minimal_pe::Program();
    WriteText(folder + "/Setup.exe", std::string(program.begin(), program.end()));
    WriteText(folder + "/ExampleViewer.exe", "MZ stand-in");
    // The description is written to the folder's parent, so it does not become a file of the
    // package.
    const std::string text = folder + "/../description.txt";
    WriteText(text, description);
    const EifpackRun run = RunTool({"pack", "--force", "--public-key", ExampleKey("public-key.hex"),
                                    text, folder + "/Setup.eif"});
    if (run.code != 0) return false;
    // Signed as the build signs the example; a description that names files the folder
    // lacks cannot be signed, and then Setup.sig is missing too (no case looks at that).
    RunTool({"sign-package", folder, "--key", ExampleKey("package-signing-key.hex")});
    return true;
}
