// Cost of decrypting Setup.eif per 128-byte block: DecryptDescriptionBytes on an N-block
// file packed with the program's key, K times; beside it the parts of that cost (the
// private-key operation alone, a new AutoSeededRandomPool, reading the key) so that a
// gap to OpenSSL's RSA-1024 private-key operation can be explained.
//   decrypt_bench [blocks, default 64] [repeats, default 20]
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/description_file.h"
#include "eif_pack.h"
#include "private_key.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 64;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 20;
    if (blocks <= 0 || repeats <= 0) {
        std::fprintf(stderr, "usage: decrypt_bench [blocks] [repeats]\n");
        return 2;
    }
    std::string publicKey, error;
    std::vector<unsigned char> file;
    std::vector<std::string> messages(static_cast<size_t>(blocks), std::string(86, 'x'));
    messages.back() = "[End]\nEnd";
    if (!PublicKeyFromPrivate(kSetupPrivateKeyHex, publicKey, error) ||
        !PackBlocks(messages, publicKey, file, error)) {
        std::fprintf(stderr, "decrypt_bench: %s\n", error.c_str());
        return 1;
    }

    // The best of the repeats: the machine is shared, and a pause only ever adds time.
    std::string plaintext;
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        if (!DecryptDescriptionBytes(file, kSetupPrivateKeyHex, plaintext)) {
            std::fprintf(stderr, "decrypt_bench: the packed file does not decrypt\n");
            return 1;
        }
        best = std::min(best, MsSince(start));
    }
    const double perBlock = best / blocks;

    // The parts: one decryptor, one generator, the private-key step per block.
    CryptoPP::StringSource keySource(kSetupPrivateKeyHex, true, new CryptoPP::HexDecoder);
    CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(keySource);
    CryptoPP::AutoSeededRandomPool random;
    std::vector<CryptoPP::byte> out(decryptor.FixedMaxPlaintextLength());
    const int operations = blocks * repeats;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < operations; ++i) {
        const size_t offset = kDescriptionHeaderLength + static_cast<size_t>(i % blocks) * 128;
        decryptor.Decrypt(random, file.data() + offset, 128, out.data());
    }
    const double rsaOnly = MsSince(start) / operations;

    start = Clock::now();
    for (int i = 0; i < operations; ++i) CryptoPP::AutoSeededRandomPool pool(false, 32);
    const double pool = MsSince(start) / operations;

    const int keyReads = repeats * 10;
    start = Clock::now();
    for (int i = 0; i < keyReads; ++i) {
        CryptoPP::StringSource source(kSetupPrivateKeyHex, true, new CryptoPP::HexDecoder);
        CryptoPP::RSAES_OAEP_SHA_Decryptor reader(source);
    }
    const double keyRead = MsSince(start) / keyReads;

    std::printf("blocks %d, repeats %d\n", blocks, repeats);
    std::printf("DecryptDescriptionBytes      %.4f ms per block (best file of %d)\n", perBlock,
                repeats);
    std::printf("  private-key step alone     %.4f ms per block\n", rsaOnly);
    std::printf("  new AutoSeededRandomPool   %.4f ms per block\n", pool);
    std::printf("  reading the key            %.4f ms per file\n", keyRead);
    return 0;
}
