// The packer's checks from any bytes: the first byte chooses a description text (its
// decoding and every check) or a language file (alone, and against its own second
// half as the reference). No crash, and every finding names a line of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "description_check.h"
#include "description_source.h"
#include "language_check.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Lines of the input: a finding names one of them (or none, with 0).
void RequireLines(const std::vector<Finding>& findings, size_t lineFeeds) {
    for (const Finding& f : findings) {
        Require(f.line >= 0 && static_cast<size_t>(f.line) <= lineFeeds + 1);
        Require(f.column >= 0 && !f.message.empty());
    }
}

size_t CountLineFeeds(const std::string& bytes) {
    size_t count = 0;
    for (const char c : bytes) count += c == '\n';
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        DescriptionSource source;
        std::vector<Finding> findings;
        ReadDescriptionSource(bytes, source, findings);
        Require(source.ansi.find('\0') == std::string::npos);
        RequireLines(findings, CountLineFeeds(bytes));
        RequireLines(CheckDescriptionText(source.text), CountLineFeeds(bytes));
    } else {
        // Line feeds of UTF-16 text are two bytes, counted here as the one byte 0x0A.
        RequireLines(CheckLanguageFile(bytes), CountLineFeeds(bytes));
        std::vector<Finding> referenceFindings;
        const std::string first = bytes.substr(0, bytes.size() / 2);
        RequireLines(CheckLanguageFile(first, bytes.substr(bytes.size() / 2), referenceFindings),
                     CountLineFeeds(first));
    }
    return 0;
}
