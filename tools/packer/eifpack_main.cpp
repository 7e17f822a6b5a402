// eifpack: makes key pairs and writes, reads and checks Setup.eif and language files.
#include <iostream>
#include <string>
#include <vector>

#include "eifpack_cli.h"

int main(int argc, char** argv) {
    const EifpackSettings settings{EIFPACK_VERSION, EIFPACK_KEYS_DIR};
    return RunEifpack(std::vector<std::string>(argv + 1, argv + argc), settings, std::cout,
                      std::cerr);
}
