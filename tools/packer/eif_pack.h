// Writing Setup.eif: key pairs, block encryption and the file layout that
// DecryptDescriptionBytes reads. Used by the eifpack tool and by the tests.
#pragma once

#include <string>
#include <vector>

// A new 1024-bit RSA pair: the private key as upper-case hexadecimal of its PKCS#8
// PrivateKeyInfo DER (631 bytes, 1262 digits), the public key as hexadecimal of its
// X.509 SubjectPublicKeyInfo DER.
bool GenerateKeyPair(std::string& privateKeyHex, std::string& publicKeyHex, std::string& error);

// The public key (hexadecimal X.509 DER) that belongs to a private key (hexadecimal PKCS#8).
bool PublicKeyFromPrivate(const std::string& privateKeyHex, std::string& publicKeyHex,
                          std::string& error);

// Header followed by one RSAES-OAEP (SHA-1) block per message. Each message must fit
// one block (at most 86 bytes for a 1024-bit key).
bool PackBlocks(const std::vector<std::string>& messages, const std::string& publicKeyHex,
                std::vector<unsigned char>& file, std::string& error);

// Splits the ANSI text into chunks of the largest message a block holds, the shorter
// remainder first, and packs them.
// A zero byte would end the text early, so a text that holds one is refused.
bool PackDescription(const std::string& ansiText, const std::string& publicKeyHex,
                     std::vector<unsigned char>& file, std::string& error);

// The text of a key file: white space removed, hexadecimal digits checked and upper-cased.
bool ReadKeyFile(const std::string& path, std::string& keyHex, std::string& error);

// What a key file holds, so that a public key given for a private one (or the other
// way round) is named as such.
enum class KeyKind { Public, Private, Unusable };
KeyKind ClassifyKeyHex(const std::string& keyHex);
