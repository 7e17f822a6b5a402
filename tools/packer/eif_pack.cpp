/*
 * Creates and reads RSA keys held as uppercase hex of their encoded form, and packs Windows-1252
 * description text into a file of RSA-OAEP-SHA encrypted blocks. GenerateKeyPair or
 * PublicKeyFromPrivate supply the public key that PackDescription needs. PackDescription splits
 * the text into chunks no longer than one block's plaintext limit. PackBlocks then writes the
 * header and one fixed-length ciphertext per chunk. ReadKeyFile reduces a key file to hex digits,
 * and ClassifyKeyHex tells which kind of key they decode to. Failures come back as false plus an
 * error string, and Crypto++ exceptions are caught inside each function.
 */
#include "eif_pack.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include <cctype>
#include "description/description_file.h"
#include "packer_files.h"

namespace {

constexpr unsigned kModulusBits = 1024;
constexpr size_t kProgramKeyBytes = 631;

// The second argument asks HexEncoder for uppercase digits, the same form that ReadKeyFile
// produces.
std::string ToHex(const std::string& bytes) {
    std::string hex;
    CryptoPP::StringSource(bytes, true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
    return hex;
}

}  // namespace

bool GenerateKeyPair(std::string& privateKeyHex, std::string& publicKeyHex, std::string& error) {
    try {
        CryptoPP::AutoSeededRandomPool random;
        // The encoding's length depends on the leading bytes of the key's numbers; the
        // program's constant has the one usual length, so draw until the key has it.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Each attempt draws a fresh key; a key whose encoded private form has a length other
            // than kProgramKeyBytes is dropped.
            CryptoPP::InvertibleRSAFunction privateKey;
            privateKey.Initialize(random, kModulusBits);
            std::string privateDer;
            CryptoPP::StringSink privateSink(privateDer);
            privateKey.DEREncode(privateSink);
            if (privateDer.size() != kProgramKeyBytes) continue;
            std::string publicDer;
            CryptoPP::StringSink publicSink(publicDer);
            // The public key is taken from the same private key, so the pair always matches.
            CryptoPP::RSAFunction(privateKey).DEREncode(publicSink);
            privateKeyHex = ToHex(privateDer);
            publicKeyHex = ToHex(publicDer);
            return true;
        }
        // This is reached only after all 1000 draws had the wrong length, and in that case the
        // output strings are left untouched.
        error = "no key of the expected encoded length came up";
    } catch (const CryptoPP::Exception& e) {
        error = e.what();
    }
    return false;
}

bool PublicKeyFromPrivate(const std::string& privateKeyHex, std::string& publicKeyHex,
                          std::string& error) {
    try {
        CryptoPP::StringSource keySource(privateKeyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSA::PrivateKey privateKey;
        // The public half is taken from the decoded private key, so no separate public key file is
        // needed.
        privateKey.BERDecode(keySource);
        std::string publicDer;
        CryptoPP::StringSink publicSink(publicDer);
        CryptoPP::RSA::PublicKey(privateKey).DEREncode(publicSink);
        publicKeyHex = ToHex(publicDer);
        return true;
    } catch (const CryptoPP::Exception& e) {
        error = std::string("the private key cannot be read: ") + e.what();
    }
    return false;
}

bool PackBlocks(const std::vector<std::string>& messages, const std::string& publicKeyHex,
                std::vector<unsigned char>& file, std::string& error) {
    try {
        CryptoPP::StringSource keySource(publicKeyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(keySource);
        CryptoPP::AutoSeededRandomPool random;
        // The header is the first kDescriptionHeaderLength minus one bytes of kDescriptionMagic
        // followed by a zero byte, kDescriptionHeaderLength bytes in all.
        file.assign(kDescriptionMagic, kDescriptionMagic + kDescriptionHeaderLength - 1);
        file.push_back(0);
        // Every block has the key's fixed ciphertext length, 128 bytes for a 1024-bit modulus,
        // however short its message is.
        std::vector<unsigned char> block(encryptor.FixedCiphertextLength());
        for (const std::string& message : messages) {
            // Returning here leaves the header and any earlier blocks in `file`; callers must
            // check the result.
            if (message.size() > encryptor.FixedMaxPlaintextLength()) {
                error = "a message is longer than one block holds";
                return false;
            }
            // OAEP padding is randomized, so packing the same text twice gives different files.
            encryptor.Encrypt(random, reinterpret_cast<const CryptoPP::byte*>(message.data()),
                              message.size(), block.data());
            file.insert(file.end(), block.begin(), block.end());
        }
        return true;
    } catch (const CryptoPP::Exception& e) {
        error = std::string("the public key cannot be used: ") + e.what();
    }
    return false;
}

bool PackDescription(const std::string& ansiText, const std::string& publicKeyHex,
                     std::vector<unsigned char>& file, std::string& error) {
    // The text is checked again here for callers that did not go through ReadDescriptionSource.
    const size_t zero = ansiText.find('\0');
    if (zero != std::string::npos) {
        error = "the text holds a zero byte at offset " + std::to_string(zero) +
                ", which would end the description there";
        return false;
    }
    size_t chunk = 0;
    try {
        CryptoPP::StringSource keySource(publicKeyHex, true, new CryptoPP::HexDecoder);
        chunk = CryptoPP::RSAES_OAEP_SHA_Encryptor(keySource).FixedMaxPlaintextLength();
    } catch (const CryptoPP::Exception& e) {
        error = std::string("the public key cannot be used: ") + e.what();
        return false;
    }
    // A zero chunk would make the remainder below divide by zero.
    if (chunk == 0) {
        error = "the public key is too small to carry any text";
        return false;
    }
    // The short chunk goes first, so the last block is a full one and holds the end of
    // the text with its "End" key. A block that the key cannot even process keeps the
    // blocks before it, and the "End" check must then fail, also for the last block.
    std::vector<std::string> messages;
    // With a 1024-bit key, OAEP with SHA-1 allows 86 bytes per block. A 200-byte text gives first
    // = 200 % 86 = 28, so the messages are 28, 86 and 86 bytes.
    const size_t first = ansiText.size() % chunk;
    if (first > 0) messages.push_back(ansiText.substr(0, first));
    // An empty text yields no messages, and the file is then only the header.
    for (size_t at = first; at < ansiText.size(); at += chunk)
        messages.push_back(ansiText.substr(at, chunk));
    return PackBlocks(messages, publicKeyHex, file, error);
}

bool ReadKeyFile(const std::string& path, std::string& keyHex, std::string& error) {
    std::string raw;
    if (!ReadBytes(path, raw)) {
        error = "cannot read the key file " + path;
        return false;
    }
    keyHex.clear();
    for (const char c : raw) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Whitespace anywhere is skipped, including line breaks between digits.
        if (std::isspace(u)) continue;
        if (!std::isxdigit(u)) {
            error = "the key file " + path + " holds something other than hexadecimal digits";
            return false;
        }
        // Digits are uppercased so the result has the same form as ToHex output.
        keyHex.push_back(static_cast<char>(std::toupper(u)));
    }
    // An empty file or an odd digit count is rejected, since each byte needs two digits.
    if (keyHex.empty() || keyHex.size() % 2 != 0) {
        error = "the key file " + path + " holds no whole number of bytes";
        return false;
    }
    return true;
}

// Each attempt decodes from its own fresh source. The public form is tried first, the first form
// that decodes decides the kind, and the exceptions are swallowed because a failure only means the
// next form is tried.
KeyKind ClassifyKeyHex(const std::string& keyHex) {
    try {
        CryptoPP::StringSource source(keyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSA::PublicKey publicKey;
        publicKey.BERDecode(source);
        return KeyKind::Public;
    } catch (const CryptoPP::Exception&) {
    }
    try {
        CryptoPP::StringSource source(keyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSA::PrivateKey privateKey;
        privateKey.BERDecode(source);
        return KeyKind::Private;
    } catch (const CryptoPP::Exception&) {
    }
    return KeyKind::Unusable;
}
