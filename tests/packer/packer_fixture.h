// A scratch folder per test and a way to run the eifpack command line in the process.
#pragma once

#include <string>
#include <vector>

struct EifpackRun {
    int code = -1;
    std::string out;
    std::string err;
};

EifpackRun RunTool(const std::vector<std::string>& args);

// A new empty folder under the system's temporary folder, removed with its contents
// when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The repository's example pair and folder.
std::string ExampleKey(const char* name);
std::string ExampleFile(const std::string& name);

// The example's package as a vendor ships it, in the new folder `folder`: its files,
// stand-ins for the two programs, and Setup.eif packed (even with errors) from
// `description` with the example's public key. The text is left beside the folder.
bool AssemblePackage(const std::string& folder, const std::string& description);
