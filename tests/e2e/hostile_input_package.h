// Hostile packages for the end-to-end tests: the example package with its description
// rewritten and packed again with the program's key, or its language file rewritten.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "description/description_file.h"
#include "eif_pack.h"
#include "harness/harness.h"
#include "private_key.h"

namespace e2e {

// The plaintext of the example package's Setup.eif, decrypted with the program's key.
inline std::string ExampleDescriptionText() {
    std::string bytes;
    if (!ReadBytes(Join(PackageFolder(), L"Setup.eif"), bytes)) return "";
    std::string text;
    const std::vector<unsigned char> file(bytes.begin(), bytes.end());
    return DecryptDescriptionBytes(file, kSetupPrivateKeyHex, text) ? text : "";
}

// Packs the text with the public half of the program's key into the copy's Setup.eif.
inline bool WriteDescription(const PackageCopy& copy, const std::string& text) {
    std::string publicKey, error;
    std::vector<unsigned char> file;
    if (!PublicKeyFromPrivate(kSetupPrivateKeyHex, publicKey, error) ||
        !PackDescription(text, publicKey, file, error)) {
        return false;
    }
    return copy.WriteFile(L"Setup.eif", std::string(file.begin(), file.end()));
}

// The text with the value block of "[key]" replaced (added before "[End]" when absent).
inline std::string WithValue(std::string text, const std::string& key, const std::string& value) {
    const std::string marker = "[" + key + "]";
    const size_t at = text.find(marker);
    if (at == std::string::npos) {
        // Before "[End]", which must stay the last key.
        const size_t end = text.find("[End]");
        return text.insert(end == std::string::npos ? text.size() : end,
                           marker + "\n" + value + "\n\n");
    }
    const size_t begin = at + marker.size();
    size_t next = text.find('[', begin);
    if (next == std::string::npos) next = text.size();
    return text.replace(begin, next - begin, "\n" + value + "\n\n");
}

// The copy's English language file with the given lines replaced, as "n;text" CR LF.
inline bool WriteEnglishLines(const PackageCopy& copy, const std::map<int, std::string>& lines) {
    std::string original;
    if (!ReadBytes(copy.Path(L"Text - English.csv"), original)) return false;
    std::istringstream in(original);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        const int number = std::atoi(line.c_str());
        const auto replaced = lines.find(number);
        const bool numbered = !line.empty() && line[0] >= '0' && line[0] <= '9';
        out += numbered && replaced != lines.end()
                   ? std::to_string(number) + ";" + replaced->second + "\r"
                   : line;
        out += "\n";
    }
    return copy.WriteFile(L"Text - English.csv", out);
}

}  // namespace e2e
