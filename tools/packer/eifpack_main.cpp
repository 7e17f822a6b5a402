// eifpack: makes key pairs and writes, reads and checks Setup.eif.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text.h"
#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description_check.h"
#include "eif_pack.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  eifpack keygen PRIVATE_OUT PUBLIC_OUT\n"
    "  eifpack pack [--public-key FILE] DESCRIPTION.txt Setup.eif\n"
    "  eifpack unpack [--private-key FILE] Setup.eif OUT.txt\n"
    "  eifpack check [--private-key FILE] Setup.eif|DESCRIPTION.txt\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "eifpack: %s\n", message.c_str());
    return 1;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Arguments after the command: an optional "--option FILE" pair, then the positionals.
bool SplitArguments(const std::vector<std::string>& args, const std::string& option,
                    std::string& optionValue, std::vector<std::string>& positionals) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (!option.empty() && args[i] == option) {
            if (i + 1 >= args.size()) return false;
            optionValue = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return false;
        } else {
            positionals.push_back(args[i]);
        }
    }
    return true;
}

bool IsEncrypted(const std::string& bytes) {
    return bytes.size() >= kDescriptionHeaderLength &&
           bytes.compare(0, kDescriptionHeaderLength,
                         std::string(kDescriptionMagic, kDescriptionHeaderLength)) == 0;
}

// Decrypts a Setup.eif as the setup does, with a hint on why it failed.
bool Decrypt(const std::string& bytes, const std::string& keyFile, std::string& plaintext,
             std::string& error) {
    std::string keyHex;
    if (!ReadKeyFile(keyFile, keyHex, error)) return false;
    const std::vector<unsigned char> file(bytes.begin(), bytes.end());
    // A block the key cannot process at all keeps the blocks before it, as in the setup;
    // when that leaves nothing of a non-empty body, the key is the wrong one.
    const bool hasBlocks = file.size() > kDescriptionHeaderLength;
    if (DecryptDescriptionBytes(file, keyHex, plaintext) && (!plaintext.empty() || !hasBlocks)) {
        return true;
    }
    if (!IsEncrypted(bytes)) {
        error = "the file does not begin with the Setup.eif header";
    } else if ((bytes.size() - kDescriptionHeaderLength) % 128 != 0) {
        error = "the body is not a whole number of 128-byte blocks (cut short?)";
    } else {
        error =
            "a block does not decrypt with this private key (damaged, or packed for another key)";
    }
    return false;
}

int KeyGen(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail(std::string("keygen needs two file names\n") + kUsage);
    std::string privateHex, publicHex, error;
    if (!GenerateKeyPair(privateHex, publicHex, error))
        return Fail("cannot make a key pair: " + error);
    if (!WriteBytes(args[0], privateHex + "\n")) return Fail("cannot write " + args[0]);
    if (!WriteBytes(args[1], publicHex + "\n")) return Fail("cannot write " + args[1]);
    return 0;
}

int Pack(const std::vector<std::string>& args) {
    std::string keyFile = EIFPACK_KEYS_DIR "/public-key.hex";
    std::vector<std::string> files;
    if (!SplitArguments(args, "--public-key", keyFile, files) || files.size() != 2)
        return Fail(kUsage);
    std::string text, keyHex, error;
    if (!ReadBytes(files[0], text)) return Fail("cannot read " + files[0]);
    if (!ReadKeyFile(keyFile, keyHex, error)) return Fail(error);
    std::vector<unsigned char> packed;
    if (!PackDescription(text, keyHex, packed, error)) return Fail(files[0] + ": " + error);
    if (!WriteBytes(files[1], std::string(packed.begin(), packed.end())))
        return Fail("cannot write " + files[1]);
    return 0;
}

int Unpack(const std::vector<std::string>& args) {
    std::string keyFile = EIFPACK_KEYS_DIR "/private-key.hex";
    std::vector<std::string> files;
    if (!SplitArguments(args, "--private-key", keyFile, files) || files.size() != 2)
        return Fail(kUsage);
    std::string bytes, plaintext, error;
    if (!ReadBytes(files[0], bytes)) return Fail("cannot read " + files[0]);
    if (!Decrypt(bytes, keyFile, plaintext, error)) return Fail(files[0] + ": " + error);
    if (!WriteBytes(files[1], plaintext)) return Fail("cannot write " + files[1]);
    return 0;
}

int Check(const std::vector<std::string>& args) {
    std::string keyFile = EIFPACK_KEYS_DIR "/private-key.hex";
    std::vector<std::string> files;
    if (!SplitArguments(args, "--private-key", keyFile, files) || files.size() != 1)
        return Fail(kUsage);
    std::string bytes, plaintext, error;
    if (!ReadBytes(files[0], bytes)) return Fail("cannot read " + files[0]);
    std::vector<std::string> findings;
    if (IsEncrypted(bytes)) {
        if (!Decrypt(bytes, keyFile, plaintext, error)) return Fail(files[0] + ": " + error);
    } else {
        plaintext = bytes.substr(0, bytes.find('\0'));
        if (plaintext.size() < bytes.size()) {
            findings.push_back("a zero byte at offset " + std::to_string(plaintext.size()) +
                               " ends the description there");
        }
    }
    for (const std::string& finding : CheckDescriptionText(AnsiToWide(plaintext)))
        findings.push_back(finding);
    for (const std::string& finding : findings)
        std::printf("%s: %s\n", files[0].c_str(), finding.c_str());
    if (!findings.empty()) return 1;
    std::printf("%s: loads as the setup would load it; nothing to report\n", files[0].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail(kUsage);
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "keygen") return KeyGen(args);
    if (command == "pack") return Pack(args);
    if (command == "unpack") return Unpack(args);
    if (command == "check") return Check(args);
    return Fail("unknown command \"" + command + "\"\n" + kUsage);
}
