// Setup.eif from raw bytes, through the decryption with the program's own key and on
// into the load steps. Random blocks almost never decode; description_blocks_fuzz
// builds valid blocks to go deeper.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/setup_description.h"
#include "private_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> file(data, data + size);
    std::string plaintext;
    if (!DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext)) return 0;
    // A decrypted text ends at its first zero byte, and a file without the header is
    // never decrypted.
    if (plaintext.find('\0') != std::string::npos || size < kDescriptionHeaderLength) std::abort();
    SetupDescription description;
    description.LoadText(AnsiToWide(plaintext));
    return 0;
}
