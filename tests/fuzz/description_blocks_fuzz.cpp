// Setup.eif built from the fuzzer's bytes as header + valid RSAES-OAEP blocks under the
// program's key, then perhaps damaged, and decrypted again. Reaches the block loop,
// the joining of messages, zero bytes inside them and the load steps behind.
//
// Input: a flags byte, then messages as a length byte (taken modulo 87) and that many
// bytes; the last four bytes of the input choose where to damage and with what.
// Undamaged, the file must decrypt to exactly its joined messages (up to the first zero
// byte); damaged in the header or a block, or cut inside a block, it must be refused.
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/rsa.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/setup_description.h"
#include "private_key.h"

namespace {

constexpr size_t kMaxBlocks = 6;

void Require(bool condition) {
    if (!condition) std::abort();
}

// OAEP's seed from a fixed sequence, so that one input always makes the same file.
class FixedRandom : public CryptoPP::RandomNumberGenerator {
public:
    void GenerateBlock(CryptoPP::byte* output, size_t size) override {
        for (size_t i = 0; i < size; ++i) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            output[i] = static_cast<CryptoPP::byte>(state_);
        }
    }

private:
    uint64_t state_ = 0x9E3779B97F4A7C15u;
};

const CryptoPP::RSAES_OAEP_SHA_Encryptor& Encryptor() {
    static const CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor = [] {
        CryptoPP::StringSource source(kSetupPrivateKeyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(source);
        return CryptoPP::RSAES_OAEP_SHA_Encryptor(decryptor);
    }();
    return encryptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint8_t flags = data[0];
    const uint8_t* damage = data + size - 4;  // position (2 bytes), mask, truncation
    size_t at = 1;
    const size_t end = size - 4;

    const CryptoPP::RSAES_OAEP_SHA_Encryptor& encryptor = Encryptor();
    const size_t blockLength = encryptor.FixedCiphertextLength();
    FixedRandom random;
    std::vector<unsigned char> file(kDescriptionMagic,
                                    kDescriptionMagic + kDescriptionHeaderLength);
    std::string joined;
    for (size_t blocks = 0; blocks < kMaxBlocks && at < end; ++blocks) {
        const size_t length = std::min<size_t>(data[at] % 87, end - at - 1);
        const uint8_t* message = data + at + 1;
        at += 1 + length;
        joined.append(reinterpret_cast<const char*>(message), length);
        const size_t offset = file.size();
        file.resize(offset + blockLength);
        encryptor.Encrypt(random, message, length, file.data() + offset);
    }
    const size_t blocks = (file.size() - kDescriptionHeaderLength) / blockLength;

    bool mustFail = false;
    size_t keptBlocks = blocks;
    const size_t position = static_cast<size_t>(damage[0] | damage[1] << 8) % file.size();
    if ((flags & 1) != 0 && damage[2] != 0) {
        // One changed byte anywhere: the header no longer matches or the block no
        // longer decodes (OAEP's integrity check).
        file[position] ^= damage[2];
        mustFail = true;
    }
    if ((flags & 2) != 0) {
        const size_t length = damage[3] % (file.size() + 1);
        file.resize(length);
        if (length < kDescriptionHeaderLength) {
            mustFail = true;
        } else if ((length - kDescriptionHeaderLength) % blockLength != 0) {
            mustFail = true;
        } else {
            keptBlocks = (length - kDescriptionHeaderLength) / blockLength;
            // A change in a block that was cut away no longer counts.
            if (mustFail && position >= length) mustFail = false;
        }
    }
    if (file.size() == 0) mustFail = true;

    std::string plaintext;
    const bool decrypted = DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext);
    if (mustFail) {
        Require(!decrypted);
        return 0;
    }
    Require(decrypted);
    std::string expected;
    if (keptBlocks == blocks) {
        expected = joined.c_str();
    } else {
        // The messages of the kept blocks only: rebuild them from the input.
        size_t from = 1;
        for (size_t i = 0; i < keptBlocks; ++i) {
            const size_t length = std::min<size_t>(data[from] % 87, end - from - 1);
            expected.append(reinterpret_cast<const char*>(data + from + 1), length);
            from += 1 + length;
        }
        expected = expected.c_str();
    }
    Require(plaintext == expected);

    SetupDescription description;
    description.LoadText(AnsiToWide(plaintext));
    return 0;
}
