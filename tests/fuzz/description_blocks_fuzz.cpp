// Setup.eif built from the fuzzer's bytes as header + valid RSAES-OAEP blocks under the
// program's key, then perhaps damaged, and decrypted again. Reaches the block loop,
// the joining of messages and zero bytes inside them. What Load does with the text
// afterwards is description_text_fuzz's job: it feeds LoadText the same kind of ANSI
// text with direct control of every byte, and here it would cost two thirds of the time.
//
// Input: a flags byte, then messages as a length byte (taken modulo 87) and that many
// bytes; the last four bytes of the input choose where to damage and with what.
// Undamaged, the file must decrypt to exactly its joined messages (up to the first zero
// byte), cut to whole blocks to the messages of those; damaged in the header or cut
// inside a block it must be refused, and a changed block never yields its own text.
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/rsa.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "description/description_file.h"
#include "private_key.h"

namespace {

// A block before a changed one, the changed one and one after it show every way the
// blocks are joined and refused; each further block only costs two RSA operations.
constexpr size_t kMaxBlocks = 3;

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
    std::vector<std::string> messages;
    while (messages.size() < kMaxBlocks && at < end) {
        const size_t length = std::min<size_t>(data[at] % 87, end - at - 1);
        messages.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
        const size_t offset = file.size();
        file.resize(offset + blockLength);
        encryptor.Encrypt(random, reinterpret_cast<const CryptoPP::byte*>(messages.back().data()),
                          length, file.data() + offset);
    }
    // The text of the first `count` blocks, as the decryption gives it back.
    const auto textOfBlocks = [&messages](size_t count) {
        std::string text;
        for (size_t i = 0; i < count && i < messages.size(); ++i) text += messages[i];
        return std::string(text.c_str());
    };

    const size_t position = static_cast<size_t>(damage[0] | damage[1] << 8) % file.size();
    const bool changed = (flags & 1) != 0 && damage[2] != 0;
    if (changed) file[position] ^= damage[2];
    if ((flags & 2) != 0) file.resize(damage[3] % (file.size() + 1));

    std::string plaintext;
    const bool decrypted = DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext);
    if (file.size() < kDescriptionHeaderLength ||
        (changed && position < kDescriptionHeaderLength)) {
        Require(!decrypted);
        return 0;
    }
    const size_t body = file.size() - kDescriptionHeaderLength;
    if (changed && position < file.size()) {
        // A changed block fails OAEP decoding and the file is refused; or its number
        // lies beyond the modulus, the private-key step throws, and the blocks before it
        // are kept (the "End" check of Load then refuses the shortened text).
        Require(!decrypted ||
                plaintext == textOfBlocks((position - kDescriptionHeaderLength) / blockLength));
    } else if (body % blockLength != 0) {
        Require(!decrypted);  // a partial block
    } else {
        Require(decrypted && plaintext == textOfBlocks(body / blockLength));
    }
    return 0;
}
