// eifpack bundle: one file made of a checked package, listed and extracted again;
// nothing written on an error; archives that are damaged inside are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/bundle/minimal_pe.h"
#include "bundle/bundle_archive.h"
#include "bundle_image.h"
#include "bundle_writer.h"
#include "packer_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// An empty part always counts as found, since std::string::find returns 0 for it.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Turns the text ReadText returns into one byte per char, so that whole bundles can be compared
// with == and std::equal.
Bytes ReadBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

// The counterpart of ReadBytes: writes each byte as one char through WriteText.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// A checked package of the example in scratch/package.
struct BundleFixture : ::testing::Test {
    // gtest builds a new fixture for each test, so every test gets its own scratch folder and a
    // package assembled afresh by SetUp.
    ScratchFolder scratch;
    std::string package = scratch / "package";
    // A failed ASSERT here ends the test before its body runs, so every test body can rely on a
    // complete, checked package.
    void SetUp() override {
        ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
    }
    // Builds "bundle PACKAGE -o OUTPUT --private-key KEY" and appends the extra options after it;
    // for example, Bundle(x, {"--store"}) ends with "--store".
    EifpackRun Bundle(const std::string& output, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"bundle", package, "-o", output, "--private-key",
                                         ExampleKey("private-key.hex")};
        args.insert(args.end(), more.begin(), more.end());
        return RunTool(args);
    }
};

// Every file below `folder`, relative name -> bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Keys are relative to `folder`, so two trees in different places compare equal when their
    // layout and contents match. std::map keeps them sorted, so the iteration order has no effect.
    // Folders get the marker text, which lets an empty folder count too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        files[relative] = entry.is_directory() ? "<folder>" : ReadText(entry.path().string());
    }
    return files;
}

}  // namespace

TEST_F(BundleFixture, BundleListsAndExtractsThePackageAsItWas) {
    const std::string bundle = scratch / "Example-Setup.exe";
    const EifpackRun made = Bundle(bundle);
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    // "(xz," is how the output reports the default compression when no --store is given.
    EXPECT_TRUE(Contains(made.out, "0 error(s)")) << made.out;  // the package check ran
    EXPECT_TRUE(Contains(made.out, "(xz,")) << made.out;

    const Bytes bytes = ReadBytes(bundle);
    const Bytes program = minimal_pe::Program();
    ASSERT_GT(bytes.size(), program.size());
    EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin()));  // the stub first
    // The length of the whole bundle file must be a multiple of 8 bytes.
    EXPECT_EQ(bytes.size() % 8, 0u);

    // --list needs no key. Entries are indented by two spaces; folders end in "/" with no size,
    // and files are followed by their size, here 1024 for Setup.exe.
    const EifpackRun list = RunTool({"bundle", "--list", bundle});
    ASSERT_EQ(list.code, 0) << list.err;
    for (const char* line : {"tar in xz", "not signed", "  Samples/\n", "  Samples/Sample 1.txt  ",
                             "  Setup.eif  ", "  Setup.sig  ", "  Setup.exe  1024\n"}) {
        EXPECT_TRUE(Contains(list.out, line)) << line << "\n" << list.out;
    }

    const std::string out = scratch / "out";
    const EifpackRun extract = RunTool({"bundle", "--extract", bundle, out});
    ASSERT_EQ(extract.code, 0) << extract.err;
    // The maps hold both file contents and folder markers, so a lost, extra or changed entry shows
    // up as a difference.
    EXPECT_EQ(FilesBelow(out), FilesBelow(package));
    // Into an existing folder never.
    EXPECT_EQ(RunTool({"bundle", "--extract", bundle, out}).code, 1);

    // The same folder gives the same bytes.
    ASSERT_EQ(Bundle(scratch / "again.exe").code, 0);
    // Two bundles of the same folder must be identical byte for byte, so nothing in the output may
    // differ between runs.
    EXPECT_EQ(ReadBytes(scratch / "again.exe"), bytes);
}

TEST_F(BundleFixture, StoreKeepsTheArchiveUncompressed) {
    const std::string stored = scratch / "stored.exe";
    const std::string packed = scratch / "packed.exe";
    ASSERT_EQ(Bundle(stored, {"--store"}).code, 0);
    ASSERT_EQ(Bundle(packed).code, 0);
    const EifpackRun list = RunTool({"bundle", "--list", stored});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_TRUE(Contains(list.out, "tar, stored")) << list.out;
    // The example compresses, so the stored bundle has to be the larger of the two.
    EXPECT_GT(ReadBytes(stored).size(), ReadBytes(packed).size());
    // The stored archive is a plain ustar archive: the tar of the system reads it too.
    const Bytes bytes = ReadBytes(stored);
    // The slice drops the stub (kImageSize bytes) at the front and the trailer (kBundleTrailerSize
    // bytes) at the end. What is left must be the bare archive.
    WriteBytes(scratch / "archive.tar",
               Bytes(bytes.begin() + minimal_pe::kImageSize, bytes.end() - kBundleTrailerSize));
    const std::string listing = scratch / "listing.txt";
    // This needs a tar program on the path. std::system returns 0 only when the command succeeded,
    // and the listing goes to a file that is read back below.
    ASSERT_EQ(std::system(("tar -tf '" + scratch / "archive.tar" + "' > '" + listing + "'").c_str()), 0);
    EXPECT_TRUE(Contains(ReadText(listing), "Samples/Sample 2.txt"));
}

TEST_F(BundleFixture, ErrorsWriteNothing) {
    const std::string output = scratch / "out.exe";
    // Each case has a label for SCOPED_TRACE, damage applied to a freshly assembled package, the
    // output path to bundle to, the expected exit code (2 for the output inside the package, 1 for
    // the other cases) and a text the error output must hold.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string output;
        int code;
        const char* message;
    };
    // This output lies inside the package folder being bundled, so it is refused with the usage
    // code 2.
    const std::string inside = package + "/bundle.exe";
    const Case cases[] = {
        {"a listed file missing", [&] { std::filesystem::remove(package + "/screenshot.bmp"); },
         output, 1, "has errors; nothing written"},
        {"the output inside the package", [] {}, inside, 2, "inside the package folder"},
        {"a program that is a bundle already",
         [&] {
             // 100 bytes of value 1 after the program's end give it data past its last section,
             // which is what the tool reports for this case.
             Bytes program = minimal_pe::Program();
             program.resize(program.size() + 100, 1);
             WriteBytes(package + "/Setup.exe", program);
         },
         output, 1, "carries data after its sections"},
        {"a link in the folder",
         [&] { ASSERT_EQ(symlink("/etc/passwd", (package + "/Samples/link").c_str()), 0); },
         output, 1, "neither a file nor a folder"},
        {"a name Windows cannot keep",
         [&] { WriteText(package + "/Samples/a:b.txt", "x"); }, output, 1,
         "cannot be used on Windows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The package is rebuilt for each case, so a removed file, a link or an odd name from an
        // earlier case cannot reach the next one.
        std::filesystem::remove_all(package);
        std::filesystem::remove(scratch / "description.txt");
        ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
        c.damage();
        const EifpackRun run = Bundle(c.output);
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        // After a failure, neither the output nor the same name with ".part" may exist.
        EXPECT_FALSE(FileExists(c.output));
        EXPECT_FALSE(FileExists(c.output + ".part"));
    }
}

TEST_F(BundleFixture, ASignedProgramLosesItsSignatureInTheBundle) {
    WriteBytes(package + "/Setup.exe", minimal_pe::Signed(minimal_pe::Program(), 24));
    // Signing again after Setup.exe is replaced makes Setup.sig match the new bytes before
    // bundling.
    ASSERT_EQ(RunTool({"sign-package", package, "--key", ExampleKey("package-signing-key.hex")}).code, 0);
    const std::string bundle = scratch / "b.exe";
    const EifpackRun run = Bundle(bundle);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const Bytes bytes = ReadBytes(bundle);
    const Bytes program = minimal_pe::Program();
    EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin()));  // no security entry
    // The package keeps the signed program: that is the copy the install puts in place.
    const std::string out = scratch / "out";
    ASSERT_EQ(RunTool({"bundle", "--extract", bundle, out}).code, 0);
    // The extracted copy still equals the signed program, while the stub at the front of the
    // bundle equals the unsigned one.
    EXPECT_EQ(ReadBytes(out + "/Setup.exe"), minimal_pe::Signed(minimal_pe::Program(), 24));
}

TEST(BundleInspection, RefusesPlainProgramsAndDamagedBundles) {
    ScratchFolder scratch;
    TarWriter tar;
    std::string error;
    // 5000 bytes of 'a' give an .xz stream long enough that its middle byte is inside the
    // compressed data.
    ASSERT_TRUE(tar.AddFile("a.txt", Bytes(5000, 'a'), error));
    Bytes xz;
    ASSERT_TRUE(CompressXz(tar.Finish(), xz, error)) << error;
    // A changed byte inside the .xz stream, with a hash that fits the changed bytes:
    // the stream's own check and structure still refuse it.
    Bytes changed = xz;
    // XOR with 0x10 flips one bit of the middle byte.
    changed[changed.size() / 2] ^= 0x10;
    Bytes withJunk = xz;
    withJunk.push_back(0);
    // The last 4 bytes are removed from the stream.
    Bytes cut(xz.begin(), xz.end() - 4);
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // Except for the plain program, every case is a complete bundle around a damaged or
    // mislabelled stream. Each one must end with exit code 1 and its message.
    const Case cases[] = {
        {"a plain program", minimal_pe::Program(), "a plain program"},
        {"a changed byte in the xz stream",
         AssembleBundle(minimal_pe::Program(), changed, BundleCompression::Xz), "damaged"},
        {"bytes after the xz stream",
         AssembleBundle(minimal_pe::Program(), withJunk, BundleCompression::Xz), "damaged"},
        {"a cut xz stream", AssembleBundle(minimal_pe::Program(), cut, BundleCompression::Xz),
         "damaged"},
        {"xz read as stored", AssembleBundle(minimal_pe::Program(), xz, BundleCompression::Stored),
         "damaged"},
    };
    for (const Case& c : cases) {
        WriteBytes(scratch / "b.exe", c.file);
        const EifpackRun run = RunTool({"bundle", "--list", scratch / "b.exe"});
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_TRUE(Contains(run.err, c.message)) << c.what << ": " << run.err;
    }
    // The good stream reads.
    WriteBytes(scratch / "b.exe", AssembleBundle(minimal_pe::Program(), xz, BundleCompression::Xz));
    EXPECT_EQ(RunTool({"bundle", "--list", scratch / "b.exe"}).code, 0);
}

TEST(BundleInspection, AStreamThatAsksForTooMuchMemoryIsRefused) {
    TarWriter tar;
    std::string error;
    // 300000 bytes of 'a' make the stream large enough that a small memory limit matters.
    ASSERT_TRUE(tar.AddFile("a.txt", Bytes(300000, 'a'), error));
    Bytes xz;
    ASSERT_TRUE(CompressXz(tar.Finish(), xz, error));
    const MemoryByteSource source(xz);
    // The sink accepts every folder, file and data block, so the only thing that can fail is the
    // stream itself.
    class Counting : public ArchiveSink {
    public:
        bool Folder(const std::string&) override { return true; }
        bool BeginFile(const std::string&, uint64_t) override { return true; }
        bool FileData(const unsigned char*, size_t) override { return true; }
        bool EndFile() override { return true; }
    } sink;
    EXPECT_EQ(ReadArchive(source, 0, xz.size(), BundleCompression::Xz, sink),
              ArchiveReadResult::Read);
    // 64 << 10 is 65536. With that as the last argument, the same stream that reads without it is
    // reported as Damaged, so a limit below what the stream needs is refused like damage.
    EXPECT_EQ(ReadArchive(source, 0, xz.size(), BundleCompression::Xz, sink, 64 << 10),
              ArchiveReadResult::Damaged);
}

TEST(BundleInspection, UsageErrors) {
    // No package folder, a folder without -o, -o without a folder, building and --list at once,
    // and --extract with one path: all must be usage errors with code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bundle"}, {"bundle", "dir"}, {"bundle", "-o", "x"},
          {"bundle", "dir", "-o", "x", "--list", "y"}, {"bundle", "--extract", "only-one"}}) {
        // The argument count labels the failing case.
        EXPECT_EQ(RunTool(args).code, 2) << args.size();
    }
}
