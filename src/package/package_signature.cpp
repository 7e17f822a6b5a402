/*
 * Writes and reads the Setup.sig text. The writer sorts the file list by name and checks each name
 * and hash. It builds a body of the header line plus one "hash name" line per file, and signs
 * those exact bytes with an Ed25519 key rebuilt from a 32-byte hex seed. The reader splits off the
 * last line as the signature, parses and rechecks every body line with the same rules, and only
 * then verifies the body bytes with the public key. All hex passes through ToHex and FromHex,
 * which use lower-case digits only, so each key, hash and signature has exactly one spelling.
 */
#include "package/package_signature.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>
#include <cryptopp/xed25519.h>

#include <algorithm>
#include <new>
#include <set>
#include <stdexcept>

#include "common/text.h"

namespace {

// Ed25519 private seeds and public keys are 32 bytes (64 hex digits); signatures are 64 bytes (128
// digits).
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kSignatureLength = 64;
// The trailing space belongs to the prefix: the reader compares its 10 characters, then expects
// exactly 128 hex digits after them.
constexpr char kSignaturePrefix[] = "signature ";
const char kHexDigits[] = "0123456789abcdef";

// Each byte becomes two digits, high nibble first: 0xA7 gives "a7".
std::string ToHex(const unsigned char* data, std::size_t size) {
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex += kHexDigits[data[i] >> 4];
        hex += kHexDigits[data[i] & 0x0F];
    }
    return hex;
}

// Upper-case digits give -1, so "A7" is refused and each value keeps a single spelling.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// Lower-case hex of exactly `size` bytes; anything else fails.
bool FromHex(const std::string& hex, std::size_t size, std::vector<unsigned char>& bytes) {
    // Checking the length first keeps 2*i+1 inside the text for every i.
    if (hex.size() != 2 * size) return false;
    bytes.assign(size, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // Example: "a7" gives 10*16 + 7 = 167.
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

// Only the shape is checked: exactly 64 lower-case digits; the decoded bytes are thrown away.
bool IsHashHex(const std::string& hex) {
    std::vector<unsigned char> ignored;
    return FromHex(hex, CryptoPP::SHA256::DIGESTSIZE, ignored);
}

// Windows drops a level's trailing dots and spaces, so such a name would be checked as
// one file and opened as another; a leading space is as confusing.
bool IsValidLevel(const std::string& level) {
    // Example: "a.", "a " and " a" fail, "a.b" passes; an empty level, as between the slashes of
    // "a//b", fails too.
    return !level.empty() && level.front() != ' ' && level.back() != ' ' && level.back() != '.';
}

}  // namespace

// Empty text marks a failure; a real digest is never empty, so callers can test for it.
std::string Sha256Hex(const unsigned char* data, std::size_t size) {
    try {
        unsigned char digest[CryptoPP::SHA256::DIGESTSIZE];
        CryptoPP::SHA256 hash;
        hash.CalculateDigest(digest, data, size);
        return ToHex(digest, sizeof digest);
    } catch (const CryptoPP::Exception&) {
        return std::string();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

bool IsValidSignedName(const std::string& name) {
    // A leading or trailing "/" would make an empty first or last level, so it is refused here
    // directly.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, DEL, backslash and colon are refused anywhere in the name; the colon
        // shuts out drive forms such as "C:".
        if (u < 0x20 || u == 0x7F || c == '\\' || c == ':') return false;
    }
    std::size_t begin = 0;
    for (;;) {
        // With no further "/", end is npos and end - begin is so large that substr takes the rest
        // of the text. Example: "a/b" checks "a", sets begin to 2, then checks "b" and returns
        // true.
        const std::size_t end = name.find('/', begin);
        if (!IsValidLevel(name.substr(begin, end - begin))) return false;
        if (end == std::string::npos) return true;
        begin = end + 1;
    }
}

std::string SignedNameOfEntry(const std::wstring& entry) {
    // A backslash is a single ASCII byte in UTF-8 and never occurs inside a multi-byte character,
    // so replacing bytes after the conversion is exact.
    std::string name = WideToUtf8(entry);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return name;
}

bool MakePackageSigningKeys(std::string& privateKeyHex, std::string& publicKeyHex) {
    try {
        CryptoPP::AutoSeededRandomPool random;
        CryptoPP::ed25519::Signer signer(random);
        // The cast to the Ed25519 private key type reaches its raw seed and public key bytes.
        const auto& key = static_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
        // The private half written out is the 32-byte seed, the form that PublicHalfOfSigningKey
        // and WritePackageSignature pass back to the Signer constructor.
        privateKeyHex = ToHex(key.GetPrivateKeyBytePtr(), kKeyLength);
        publicKeyHex = ToHex(key.GetPublicKeyBytePtr(), kKeyLength);
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool PublicHalfOfSigningKey(const std::string& privateKeyHex, std::string& publicKeyHex) {
    std::vector<unsigned char> seed;
    if (!FromHex(privateKeyHex, kKeyLength, seed)) return false;
    try {
        // The signer derives the public half from the seed alone, exactly as it does when signing.
        CryptoPP::ed25519::Signer signer(seed.data());
        const auto& key = static_cast<const CryptoPP::ed25519PrivateKey&>(signer.GetPrivateKey());
        publicKeyHex = ToHex(key.GetPublicKeyBytePtr(), kKeyLength);
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WritePackageSignature(std::vector<SignedFile> files, const std::string& privateKeyHex,
                           std::string& text) {
    std::vector<unsigned char> seed;
    // The key is decoded before anything else, so a malformed key fails without sorting or
    // building text.
    if (!FromHex(privateKeyHex, kKeyLength, seed)) return false;
    // Sorting makes the text independent of the order given; the reader accepts the lines in any
    // order.
    std::sort(files.begin(), files.end(),
              [](const SignedFile& a, const SignedFile& b) { return a.name < b.name; });
    try {
        std::string body = std::string(kPackageSignatureHeader) + "\n";
        std::set<std::string> names;
        for (const SignedFile& file : files) {
            if (!IsValidSignedName(file.name) || !IsHashHex(file.sha256Hex)) return false;
            // The second member of insert's result is false for a name already seen, so a repeated
            // name fails the whole write.
            if (!names.insert(file.name).second) return false;
            // Hash, one space, name, LF: the reader splits each line at character 64.
            body += file.sha256Hex + " " + file.name + "\n";
        }
        CryptoPP::ed25519::Signer signer(seed.data());
        CryptoPP::AutoSeededRandomPool random;  // Ed25519 signs deterministically
        // Sized by the signer's maximum; the check below accepts only a 64-byte result.
        std::string signature(signer.MaxSignatureLength(), '\0');
        const std::size_t length =
            signer.SignMessage(random, reinterpret_cast<const CryptoPP::byte*>(body.data()),
                               body.size(), reinterpret_cast<CryptoPP::byte*>(&signature[0]));
        if (length != kSignatureLength) return false;
        // The signature line follows the body unchanged, so the bytes the reader takes as body are
        // exactly the bytes signed.
        text = body + kSignaturePrefix +
               ToHex(reinterpret_cast<const unsigned char*>(signature.data()), length) + "\n";
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

PackageSignatureRead ReadPackageSignature(const std::vector<unsigned char>& bytes,
                                          const std::string& publicKeyHex,
                                          std::vector<SignedFile>& files) {
    std::vector<unsigned char> publicKey;
    // A malformed key is reported before the bytes are looked at.
    if (!FromHex(publicKeyHex, kKeyLength, publicKey)) return PackageSignatureRead::BadKey;
    try {
        const std::string text(bytes.begin(), bytes.end());
        // The text must end in LF; the search below starts at size - 2 to step over that final LF.
        if (text.empty() || text.back() != '\n') return PackageSignatureRead::Malformed;
        // The last line is the signature; the body is every byte before it.
        const std::size_t lastLine = text.rfind('\n', text.size() - 2);
        // No earlier LF means the text has a single line, the signature with no header.
        if (lastLine == std::string::npos) return PackageSignatureRead::Malformed;
        // The body keeps its final LF, matching the bytes the writer signed.
        const std::string body = text.substr(0, lastLine + 1);
        // The length leaves out the signature line's own LF: size - lastLine - 2.
        const std::string signatureLine = text.substr(lastLine + 1, text.size() - lastLine - 2);
        // sizeof counts the terminating null, hence the - 1.
        const std::size_t prefixLength = sizeof kSignaturePrefix - 1;
        std::vector<unsigned char> signature;
        if (signatureLine.compare(0, prefixLength, kSignaturePrefix) != 0 ||
            !FromHex(signatureLine.substr(prefixLength), kSignatureLength, signature)) {
            return PackageSignatureRead::Malformed;
        }

        std::vector<SignedFile> parsed;
        std::set<std::string> names;
        std::size_t begin = 0;
        bool header = true;
        // The body always ends in LF, so each find succeeds and begin stops exactly at
        // body.size().
        while (begin < body.size()) {
            const std::size_t end = body.find('\n', begin);
            const std::string line = body.substr(begin, end - begin);
            begin = end + 1;
            if (header) {
                if (line != kPackageSignatureHeader) return PackageSignatureRead::Malformed;
                header = false;
                continue;
            }
            const std::size_t hashLength = 2 * CryptoPP::SHA256::DIGESTSIZE;
            // The shortest file line is 66 characters: 64 digits, a space and a one-character
            // name.
            if (line.size() < hashLength + 2 || line[hashLength] != ' ') {
                return PackageSignatureRead::Malformed;
            }
            // SignedFile holds the name first, then the hash.
            SignedFile file{line.substr(hashLength + 1), line.substr(0, hashLength)};
            // The same checks as the writer makes, so a repeated or invalid name or hash makes the
            // whole file Malformed.
            if (!IsHashHex(file.sha256Hex) || !IsValidSignedName(file.name) ||
                !names.insert(file.name).second) {
                return PackageSignatureRead::Malformed;
            }
            parsed.push_back(std::move(file));
        }
        if (header) return PackageSignatureRead::Malformed;

        // The signature is checked over the raw body bytes, not over the parsed list.
        CryptoPP::ed25519::Verifier verifier(publicKey.data());
        if (!verifier.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(body.data()),
                                    body.size(), signature.data(), signature.size())) {
            return PackageSignatureRead::BadSignature;
        }
        // The caller's vector is replaced only here; on every other result it keeps its previous
        // contents.
        files = std::move(parsed);
        return PackageSignatureRead::Valid;
    } catch (const CryptoPP::Exception&) {
        // Exceptions map by kind: a Crypto++ one gives BadSignature, an allocation or length one
        // gives Malformed.
        return PackageSignatureRead::BadSignature;
    } catch (const std::bad_alloc&) {
        return PackageSignatureRead::Malformed;
    } catch (const std::length_error&) {
        return PackageSignatureRead::Malformed;
    }
}
