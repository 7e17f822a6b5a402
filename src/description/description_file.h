// Setup.eif: a 14-byte header ("10VnoitpyrcnE" and a zero byte) followed by RSAES-OAEP
// (SHA-1) blocks of the key's modulus length, each carrying up to 86 plaintext bytes.
// Portable (Crypto++); every Crypto++ exception is caught in here.
#pragma once

#include <string>
#include <vector>

inline constexpr char kDescriptionMagic[] = "10VnoitpyrcnE";
inline constexpr size_t kDescriptionHeaderLength = 14;

// Decrypts the bytes of a whole Setup.eif. On success `plaintext` holds the joined
// messages up to the first zero byte. False when the file is empty, the magic does not
// match, or a block fails OAEP decoding. A Crypto++ exception keeps the blocks before it.
bool DecryptDescriptionBytes(const std::vector<unsigned char>& file,
                             const std::string& privateKeyHex, std::string& plaintext);

// Reads the file (not shared with other openers) and decrypts it as above.
bool DecryptDescriptionFile(const std::wstring& path, const std::string& privateKeyHex,
                            std::string& plaintext);
