// The eifpack command line: parses the arguments and runs one command. Native only.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit codes of eifpack.
inline constexpr int kExitFine = 0;
inline constexpr int kExitFindings = 1;  // errors found, or the command failed
inline constexpr int kExitUsage = 2;     // the command line is wrong

struct EifpackSettings {
    std::string version;         // for --version
    std::string exampleKeysDir;  // keys used when none is named: the repository's example pair
};

// `args` are the arguments after the program's name.
int RunEifpack(const std::vector<std::string>& args, const EifpackSettings& settings,
               std::ostream& out, std::ostream& err);
