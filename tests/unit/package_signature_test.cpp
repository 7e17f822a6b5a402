// Setup.sig: the signed list written and read back, every way a list is refused, and
// the checks of the files it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/text.h"

#include "package/package_signature.h"
#include "package/signed_package.h"

namespace {

// Copies each char as one byte, so string literals can stand in for file contents.
std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Both halves as the hex text MakePackageSigningKeys writes: the private half signs, the public
// half verifies.
struct KeyPair {
    std::string privateHex, publicHex;
};

// Each call makes a new pair, so two calls give a key that does not match the first.
KeyPair NewKeys() {
    KeyPair keys;
    EXPECT_TRUE(MakePackageSigningKeys(keys.privateHex, keys.publicHex));
    return keys;
}

// Deliberately unsorted (Setup.eif first) so the read-back test can show the list comes back
// sorted; the subfolder uses a forward slash as signed names do.
const std::vector<SignedFile> kFiles = {
    {"Setup.eif", Sha256Hex(Bytes("description"))},
    {"Samples/Sample 1.txt", Sha256Hex(Bytes("sample"))},
    {"Text - English.csv", Sha256Hex(Bytes("texts"))},
};

std::string SignedText(const KeyPair& keys, const std::vector<SignedFile>& files = kFiles) {
    std::string text;
    EXPECT_TRUE(WritePackageSignature(files, keys.privateHex, text));
    return text;
}

// Checks the hash helper against fixed digests of the empty input and of "abc".
TEST(PackageSignatureTest, Sha256OfKnownInputs) {
    EXPECT_EQ(Sha256Hex(Bytes("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex(Bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PackageSignatureTest, WrittenListReadsBackSortedWithTheMatchingKey) {
    const KeyPair keys = NewKeys();
    std::string publicHalf;
    ASSERT_TRUE(PublicHalfOfSigningKey(keys.privateHex, publicHalf));
    EXPECT_EQ(publicHalf, keys.publicHex);

    const std::string text = SignedText(keys);
    // sizeof of the header array counts its terminating zero, so the compared span is the header
    // plus one character, which must be its line end.
    EXPECT_EQ(text.compare(0, sizeof kPackageSignatureHeader,
                           std::string(kPackageSignatureHeader) + "\n"),
              0);
    std::vector<SignedFile> files;
    ASSERT_EQ(ReadPackageSignature(Bytes(text), keys.publicHex, files),
              PackageSignatureRead::Valid);
    ASSERT_EQ(files.size(), 3u);
    // Sorted bytewise: "Samples/..." comes before "Setup.eif" because 'a' < 'e' at the second
    // character, and "Setup.eif" before "Text - ...".
    EXPECT_EQ(files[0].name, "Samples/Sample 1.txt");
    EXPECT_EQ(files[1].name, "Setup.eif");
    EXPECT_EQ(files[2].name, "Text - English.csv");
    // files[1] is Setup.eif, whose hash was kFiles[0]'s: each hash moves with its name through the
    // sort.
    EXPECT_EQ(files[1].sha256Hex, kFiles[0].sha256Hex);

    // The same list, signed again, gives the same bytes (Ed25519 is deterministic).
    EXPECT_EQ(SignedText(keys), text);
}

TEST(PackageSignatureTest, AnotherKeyOrAnyChangedByteIsRefused) {
    const KeyPair keys = NewKeys();
    const KeyPair other = NewKeys();
    const std::string text = SignedText(keys);
    std::vector<SignedFile> files;
    // A signature made with another key is BadSignature, and the output list stays empty on
    // refusal.
    EXPECT_EQ(ReadPackageSignature(Bytes(text), other.publicHex, files),
              PackageSignatureRead::BadSignature);
    EXPECT_TRUE(files.empty());
    // "00" cannot be parsed as a public key at all, which is reported as BadKey rather than as a
    // signature failure.
    EXPECT_EQ(ReadPackageSignature(Bytes(text), "00", files), PackageSignatureRead::BadKey);

    // Every byte of the list flipped in its lowest bit: refused one way or the other.
    for (size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        // A flipped bit may break the structure (Malformed) or only the signature (BadSignature);
        // the test only demands that it is never Valid.
        EXPECT_NE(ReadPackageSignature(Bytes(changed), keys.publicHex, files),
                  PackageSignatureRead::Valid)
            << "byte " << at;
    }
}

TEST(PackageSignatureTest, MalformedListsAreRefusedBeforeTheSignature) {
    const KeyPair keys = NewKeys();
    const std::string text = SignedText(keys);
    // The signature line is the last one, so body is everything before it, header and entries
    // included; the cases below recombine these pieces.
    const size_t signatureAt = text.rfind("signature ");
    const std::string body = text.substr(0, signatureAt);
    const std::string signature = text.substr(signatureAt);
    // A well-formed digest, so that in each hand-built list only the named fault is wrong.
    const std::string hash = kFiles[0].sha256Hex;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no signature line", body},
        {"no final line end", text.substr(0, text.size() - 1)},
        {"CR LF line ends", body.substr(0, body.size() - 1) + "\r\n" + signature},
        {"something after the signature", text + "\n"},
        {"a short signature", body + "signature 00\n"},
        {"upper-case signature digits", body + "signature " + std::string(128, 'A') + "\n"},
        {"another header", "Varore Setup package signature 2\n" + signature},
        {"a name without a hash",
         std::string(kPackageSignatureHeader) + "\nSetup.eif\n" + signature},
        {"two spaces",
         std::string(kPackageSignatureHeader) + "\n" + hash + "  Setup.eif\n" + signature},
        {"an empty name", std::string(kPackageSignatureHeader) + "\n" + hash + " \n" + signature},
        {"a name leaving the folder",
         std::string(kPackageSignatureHeader) + "\n" + hash + " ../Setup.eif\n" + signature},
        {"a backslash", std::string(kPackageSignatureHeader) + "\n" + hash + " a\\b\n" + signature},
        {"a drive", std::string(kPackageSignatureHeader) + "\n" + hash + " C:/a\n" + signature},
        {"a name twice",
         std::string(kPackageSignatureHeader) + "\n" + hash + " a\n" + hash + " a\n" + signature},
        {"an empty line", std::string(kPackageSignatureHeader) + "\n\n" + signature},
    };
    // Every case must come out Malformed, never BadSignature: its structure fails before the
    // signature is looked at.
    for (const auto& c : cases) {
        std::vector<SignedFile> files;
        EXPECT_EQ(ReadPackageSignature(Bytes(c.bytes), keys.publicHex, files),
                  PackageSignatureRead::Malformed)
            << c.what;
    }
}

TEST(PackageSignatureTest, NamesThatCannotBeSignedAreRefused) {
    const KeyPair keys = NewKeys();
    const std::string hash = kFiles[0].sha256Hex;
    // Each name breaks the name rule in one way, whether absolute, empty, a dot level, a drive, a
    // backslash, a control character, stray spaces or a trailing dot. The writer refuses to sign
    // it rather than changing it.
    for (const char* name : {"", "/abs", "a/", "a//b", "./a", "a/../b", "C:x", "a\\b", "tab\there",
                             " a", "a /b", "a."}) {
        std::string text;
        EXPECT_FALSE(WritePackageSignature({{name, hash}}, keys.privateHex, text)) << name;
    }
    std::string text;
    // The same name twice is refused, as is a hash that is not a digest and a private key that
    // cannot be read.
    EXPECT_FALSE(WritePackageSignature({{"a", hash}, {"a", hash}}, keys.privateHex, text));
    EXPECT_FALSE(WritePackageSignature({{"a", "xyz"}}, keys.privateHex, text));
    EXPECT_FALSE(WritePackageSignature(kFiles, "not a key", text));
    EXPECT_TRUE(WritePackageSignature({}, keys.privateHex, text));  // an empty package is a list
}

// The packer signs and the program checks a description's entry under this one name.
TEST(PackageSignatureTest, EntriesBecomeSignedNames) {
    // Backslashes become slashes, leading "." levels are dropped, and non-ASCII text is written as
    // UTF-8.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"Samples\\Sample 1.txt", "Samples/Sample 1.txt"},
        {L".\\.\\Setup.eif", "Setup.eif"},
        {L"./Setup.sig", "Setup.sig"},
        {L"Text - \u00c4.csv", "Text - \xC3\x84.csv"},
        {L"C:\\x", "C:/x"},  // converted only: IsValidSignedName refuses it
    };
    for (const auto& [entry, name] : cases) EXPECT_EQ(SignedNameOfEntry(entry), name) << name;
}

TEST(SignedPackageTest, ChecksNamesAsTheDescriptionWritesThem) {
    // The second argument is the hash of the signature file's own bytes; Setup.sig is checked
    // against it instead of against a list entry.
    const SignedPackage package(kFiles, Sha256Hex(Bytes("the list")));
    ASSERT_TRUE(package.IsOn());
    const auto sample = Bytes("sample");
    const struct {
        const wchar_t* name;
        std::vector<unsigned char> bytes;
        PackageFileCheck expected;
    } cases[] = {
        {L"Samples\\Sample 1.txt", sample, PackageFileCheck::Matches},
        {L"samples/SAMPLE 1.TXT", sample, PackageFileCheck::Matches},
        {L".\\Samples\\Sample 1.txt", sample, PackageFileCheck::Matches},
        {L"Samples\\Sample 1.txt", Bytes("sample "), PackageFileCheck::Differs},
        {L"Samples\\Sample 2.txt", sample, PackageFileCheck::NotListed},
        {L"C:\\Samples\\Sample 1.txt", sample, PackageFileCheck::NotListed},
        {L"\\Samples\\Sample 1.txt", sample, PackageFileCheck::NotListed},
        {L"x\\..\\Samples\\Sample 1.txt", sample, PackageFileCheck::NotListed},
        {L"", sample, PackageFileCheck::NotListed},
        // Setup.sig cannot list itself: it is checked against the bytes verified at start.
        {L"Setup.sig", Bytes("the list"), PackageFileCheck::Matches},
        {L"setup.SIG", Bytes("another list"), PackageFileCheck::Differs},
    };
    for (const auto& c : cases) {
        // The wide name is narrowed character by character only for the failure message.
        EXPECT_EQ(package.Check(c.name, c.bytes), c.expected)
            << std::string(c.name, c.name + wcslen(c.name));
    }
}
// A scratch package folder: Setup.sig and one listed file, read through the portable
// whole-file reading (CreateFileW under Wine, the C library natively).
class SignedPackageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test name keeps tests apart. Leftovers from an earlier run are removed so
        // the first load finds no Setup.sig, and the mkdir result is ignored because the folder
        // may already exist.
        folder_ = ::testing::TempDir() + "signed_package_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::remove((folder_ + "Setup.sig").c_str());
        std::remove((folder_ + "Setup.eif").c_str());
#ifdef _WIN32
        _wmkdir(Utf8ToWide(folder_).c_str());
#else
        mkdir(folder_.c_str(), 0700);
#endif
        Write("Setup.eif", "description");
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes exact; the temporary stream closes at the end of the
        // statement, so the file is complete before the next read.
        std::ofstream(folder_ + name, std::ios::binary) << bytes;
    }
    std::wstring Folder() const {
        // Ends in "/" like folder_, so callers append file names directly.
        return Utf8ToWide(folder_);
    }

    std::string folder_;
    // Each test gets a fresh pair; the package loads only if Setup.sig is signed with this pair.
    KeyPair keys_ = NewKeys();
};

TEST_F(SignedPackageFolderTest, LoadsAVerifiedListAndReadsOnlyMatchingFiles) {
    SignedPackage package;
    // No Setup.sig yet, so Unreadable.
    EXPECT_EQ(LoadSignedPackage(Folder(), keys_.publicHex, package), PackageLoadResult::Unreadable);
    EXPECT_FALSE(package.IsOn());

    Write("Setup.sig", SignedText(NewKeys()));
    EXPECT_EQ(LoadSignedPackage(Folder(), keys_.publicHex, package),
              PackageLoadResult::BadSignature);
    // Only the header line, with no signature line, is Malformed; after each failed load the
    // package stays off.
    Write("Setup.sig", "Varore Setup package signature 1\n");
    EXPECT_EQ(LoadSignedPackage(Folder(), keys_.publicHex, package), PackageLoadResult::Malformed);
    EXPECT_FALSE(package.IsOn());

    Write("Setup.sig", SignedText(keys_));
    ASSERT_EQ(LoadSignedPackage(Folder(), keys_.publicHex, package), PackageLoadResult::Loaded);
    ASSERT_TRUE(package.IsOn());

    std::vector<unsigned char> bytes;
    // The full path is what is opened; the entry name is what is looked up in the signed list.
    EXPECT_EQ(ReadPackageFile(package, Folder() + L"Setup.eif", L"Setup.eif", FileSharing::ShareAll,
                              bytes),
              FileReadResult::Read);
    EXPECT_EQ(bytes, Bytes("description"));

    // Changed after signing: opened, but not usable. The plain read (package off) uses it.
    Write("Setup.eif", "descriptioN");
    // The file opens, but its hash no longer matches, so ReadFailed rather than CannotOpen.
    EXPECT_EQ(ReadPackageFile(package, Folder() + L"Setup.eif", L"Setup.eif", FileSharing::ShareAll,
                              bytes),
              FileReadResult::ReadFailed);
    // A default SignedPackage is off and reads without checking.
    EXPECT_EQ(ReadPackageFile(SignedPackage(), Folder() + L"Setup.eif", L"Setup.eif",
                              FileSharing::ShareAll, bytes),
              FileReadResult::Read);
    EXPECT_EQ(bytes, Bytes("descriptioN"));
    // A missing file is CannotOpen, whatever the list says.
    EXPECT_EQ(ReadPackageFile(package, Folder() + L"Absent.txt", L"Absent.txt",
                              FileSharing::ShareAll, bytes),
              FileReadResult::CannotOpen);
}

}  // namespace
