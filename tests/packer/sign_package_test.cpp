// "eifpack package-keygen" and "eifpack sign-package": the pair, the files Setup.sig
// lists with their hashes, and every package that cannot be signed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/package_signature.h"
#include "packer_fixture.h"

namespace {

namespace fs = std::filesystem;

// Copies the string byte for byte, because the signature reader and Sha256Hex take unsigned bytes.
std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string KeyHex(const std::string& path) {
    std::string text = ReadText(path);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The verified list of the folder's Setup.sig; empty when it does not verify.
std::vector<SignedFile> VerifiedList(const std::string& folder, const std::string& publicKey) {
    std::vector<SignedFile> files;
    // EXPECT_EQ is used here because gtest's ASSERT macros only work in functions that return
    // void. After a failed read, the caller still receives whatever files holds.
    EXPECT_EQ(
        ReadPackageSignature(Bytes(ReadText(folder + "/Setup.sig")), KeyHex(publicKey), files),
        PackageSignatureRead::Valid);
    return files;
}

std::string ExampleWith(const std::string& from, const std::string& to) {
    std::string text = ReadText(ExampleFile("description.txt"));
    // Only the first occurrence is replaced. When the text is absent, the test fails and the
    // example is returned unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(EifpackPackageKeys, PairIsMadeOnceWithAPrivateSigningKey) {
    ScratchFolder scratch;
    const std::string signing = scratch / "signing.hex";
    const std::string verification = scratch / "verification.hex";
    EifpackRun run = RunTool({"package-keygen", signing, verification});
    ASSERT_EQ(run.code, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat(signing.c_str(), &info), 0);
    // The signing key file must be readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadText(signing).size(), 65u);  // 64 digits and a line feed
    std::string publicHalf;
    // The verification file must hold exactly the public half derived from the signing key.
    ASSERT_TRUE(PublicHalfOfSigningKey(KeyHex(signing), publicHalf));
    EXPECT_EQ(publicHalf, KeyHex(verification));

    // An existing file is never replaced, whichever of the two it is.
    const std::string first = ReadText(signing);
    // Each argument list pairs one existing file with new.hex. Exit code 1, the message and the
    // absence of new.hex show that the refusal comes before anything is written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"package-keygen", signing, scratch / "new.hex"},
          std::vector<std::string>{"package-keygen", scratch / "new.hex", verification}}) {
        run = RunTool(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("never replaces a key"), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(scratch / "new.hex"));
    }
    EXPECT_EQ(ReadText(signing), first);
    // Using the same path for both halves exits with 2, not the 1 given for an existing file.
    EXPECT_EQ(RunTool({"package-keygen", scratch / "same.hex", scratch / "same.hex"}).code, 2);
}

TEST(EifpackSignPackage, ListsEveryFileTheSetupReadsOrCopies) {
    ScratchFolder scratch;
    const std::string package = scratch / "package";
    // AssemblePackage has already signed the folder once; the run below signs it again after the
    // extra files are added.
    ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
    // A second language file the description does not list is read by the setup all the
    // same (its language list); a stray file in the folder is not.
    fs::copy_file(package + "/Text - English.csv", package + "/Text - French.csv");
    WriteText(package + "/notes.txt", "not listed");
    // An existing Setup.sig must be replaced and must not appear in its own list.
    WriteText(package + "/Setup.sig", "an old list");

    const EifpackRun run =
        RunTool({"sign-package", package, "--key", ExampleKey("package-signing-key.hex")});
    ASSERT_EQ(run.code, 0) << run.err;
    // The count of ten matches the ten names expected below: the French file is counted and
    // notes.txt is not.
    EXPECT_NE(run.out.find("signed 10 files"), std::string::npos) << run.out;
    // The output must also show the verification key that belongs to the signing key used.
    EXPECT_NE(run.out.find(KeyHex(ExampleKey("package-verification-key.hex"))), std::string::npos);

    std::vector<std::string> names;
    for (const SignedFile& file :
         VerifiedList(package, ExampleKey("package-verification-key.hex"))) {
        names.push_back(file.name);
        // Each listed hash must equal a fresh SHA-256 of the file as it is now on disk.
        EXPECT_EQ(file.sha256Hex, Sha256Hex(Bytes(ReadText(package + "/" + file.name))))
            << file.name;
    }
    // Setup.sig and the "-" entry are not there; the folder entry gives its files.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Example Notes.txt", "ExampleViewer.exe", "Samples/Sample 1.txt",
                         "Samples/Sample 2.txt", "Setup.eif", "Setup.exe", "Text - English.csv",
                         "Text - French.csv", "Text - German.csv", "screenshot.bmp"}));
}

TEST(EifpackSignPackage, PackagesThatCannotBeSignedGetNoSetupSig) {
    const std::string signingKey = ExampleKey("package-signing-key.hex");
    // Two cases rewrite the description so that an entry points outside the folder. The last case
    // passes the description's private key where a package signing key is expected.
    const struct {
        const char* what;
        std::string description;
        std::string removed;  // a file taken from the package before signing
        std::string key;
        std::string message;
    } cases[] = {
        {"a listed file missing", ReadText(ExampleFile("description.txt")), "ExampleViewer.exe",
         signingKey, "the listed file \"ExampleViewer.exe\" is missing"},
        {"a listed data file missing", ReadText(ExampleFile("description.txt")),
         "Example Notes.txt", signingKey, "the listed file \"Example Notes.txt\" is missing"},
        {"a listed folder missing", ReadText(ExampleFile("description.txt")), "Samples", signingKey,
         "the listed folder \"Samples\" is missing"},
        {"a file outside the folder", ExampleWith("ExampleViewer.exe :", "..\\ExampleViewer.exe :"),
         "", signingKey, "\"..\\ExampleViewer.exe\" is not a file inside the package folder"},
        {"a path from the drive's root",
         ExampleWith("ExampleViewer.exe :", "\\ExampleViewer.exe :"), "", signingKey,
         "\"\\ExampleViewer.exe\" is not a file inside the package folder"},
        {"the description key as signing key", ReadText(ExampleFile("description.txt")), "",
         ExampleKey("private-key.hex"), "holds no package signing key"},
    };
    for (const auto& c : cases) {
        // Each case gets its own scratch folder, so a removal in one case cannot affect the next.
        ScratchFolder scratch;
        const std::string package = scratch / "package";
        ASSERT_TRUE(AssemblePackage(package, c.description)) << c.what;
        // AssemblePackage may already have written a Setup.sig; deleting it means the final check
        // shows only what this run wrote.
        std::remove((package + "/Setup.sig").c_str());
        // remove_all handles both a single file and the Samples folder.
        if (!c.removed.empty()) fs::remove_all(package + "/" + c.removed);
        const EifpackRun run = RunTool({"sign-package", package, "--key", c.key});
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
        // A refused signing must leave no Setup.sig behind.
        EXPECT_FALSE(FileExists(package + "/Setup.sig")) << c.what;
    }
}

}  // namespace
