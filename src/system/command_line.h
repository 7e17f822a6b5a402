// The command-line step: which mode a dialog run is in. Portable.
#pragma once

#include <string>

struct CommandLineOptions {
    bool fromTemp = false;       // "-UNINSTALLFROMTEMP": the second uninstall phase
    std::wstring installFolder;  // from -INSTALLFOLDER="...", upper case, no trailing backslash
    bool postUninstall = false;  // post WM_USER+1 to the dialog
};

// The whole process command line, the program's own path included.
CommandLineOptions ParseCommandLine(const std::wstring& commandLine);
