#include "description/description_file.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/randpool.h>
#include <cryptopp/rsa.h>

#include <cstring>
#include <new>

#include "common/file_bytes.h"
#include "description/blinding_seed.h"

bool DecryptDescriptionBytes(const std::vector<unsigned char>& file,
                             const std::string& privateKeyHex, std::string& plaintext) {
    // The magic is ASCII, which every ANSI code page maps to itself, so comparing the
    // bytes up to the first zero byte is comparing the converted text. A file too short
    // to hold the zero byte behind the magic is refused with it.
    const size_t magicLength = sizeof(kDescriptionMagic) - 1;
    if (file.size() < kDescriptionHeaderLength ||
        std::memcmp(file.data(), kDescriptionMagic, magicLength) != 0 || file[magicLength] != 0) {
        return false;
    }
    const unsigned char* body = file.data() + kDescriptionHeaderLength;
    const size_t bodyLength = file.size() - kDescriptionHeaderLength;

    std::string output;
    size_t produced = 0;
    bool allocated = false;
    try {
        CryptoPP::StringSource keySource(privateKeyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(keySource);
        const size_t blockLength = decryptor.FixedCiphertextLength();
        const size_t maxMessage = decryptor.FixedMaxPlaintextLength();
        // A body that is not a whole number of blocks cannot come from the packer; it is
        // refused before any block is decrypted, so nothing behind the file's bytes is read.
        if (blockLength == 0 || bodyLength % blockLength != 0) return false;

        // Room for n blocks, n rounded half up, and a terminating zero.
        const size_t blocks = static_cast<size_t>(
            static_cast<double>(bodyLength) / static_cast<double>(blockLength) + 0.5);
        try {
            output.assign(maxMessage * blocks + 1, '\0');
        } catch (const std::bad_alloc&) {
            return false;
        }
        allocated = true;

        // One generator for the whole file (its blinding values only): seeding one from
        // the system's random source costs a quarter of a block's time under Wine. Seeded
        // as Crypto++'s AutoSeededRandomPool(false, 32) seeds itself, from the system.
        unsigned char seed[32];
        if (!FillBlindingSeed(seed, sizeof seed)) return false;
        CryptoPP::RandomPool random;
        random.IncorporateEntropy(seed, sizeof seed);
        for (size_t offset = 0; offset < bodyLength; offset += blockLength) {
            if (produced + maxMessage >= output.size()) return false;
            const CryptoPP::DecodingResult result =
                decryptor.Decrypt(random, body + offset, blockLength,
                                  reinterpret_cast<CryptoPP::byte*>(&output[produced]));
            if (!result.isValidCoding) return false;  // discards what was decrypted before
            produced += result.messageLength;
        }
    } catch (const CryptoPP::Exception&) {
        // The blocks decrypted before the failure are kept; the "End" check decides.
        // Whatever the failed block left behind them is cut off.
        if (!allocated) return false;
        output[produced] = '\0';
    }
    plaintext.assign(output.c_str());
    return true;
}

bool DecryptDescriptionFile(const std::wstring& path, const std::string& privateKeyHex,
                            std::string& plaintext) {
    std::vector<unsigned char> file;
    if (!ReadWholeFile(path, FileSharing::Exclusive, file)) return false;
    return DecryptDescriptionBytes(file, privateKeyHex, plaintext);
}
