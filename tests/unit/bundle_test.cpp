// The bundle's trailer and archive as the setup reads them: where the overlay of a
// program lies, which trailers fit the file, and which archives are taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/bundle/minimal_pe.h"
#include "bundle/bundle_archive.h"
#include "bundle/bundle_format.h"
#include "bundle_image.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The archive holds a file, a folder, a 700-byte file that spans two 512-byte blocks, and an empty
// file. ReadsFoldersAndFilesInOrder expects exactly this order.
Bytes SmallTar() {
    TarWriter tar;
    std::string error;
    EXPECT_TRUE(tar.AddFile("Setup.exe", AsBytes("program"), error));
    EXPECT_TRUE(tar.AddFolder("Samples", error));
    EXPECT_TRUE(tar.AddFile("Samples/Sample 1.txt", AsBytes(std::string(700, 'x')), error));
    EXPECT_TRUE(tar.AddFile("empty.txt", Bytes(), error));
    return tar.Finish();
}

Bytes SmallBundle() {
    // The tar is stored uncompressed after the program; HashCoversEveryByteOfTheArchive relies on
    // it starting at kImageSize and ending at the trailer.
    return AssembleBundle(minimal_pe::Program(), SmallTar(), BundleCompression::Stored);
}

// What a sink was handed, one line per call.
class RecordingSink : public ArchiveSink {
public:
    std::string log;
    bool Folder(const std::string& name) override {
        log += "folder " + name + "\n";
        return true;
    }
    bool BeginFile(const std::string& name, uint64_t size) override {
        log += "file " + name + " " + std::to_string(size) + ":";
        return true;
    }
    bool FileData(const unsigned char* data, size_t size) override {
        // At most three bytes of each chunk are logged, so the 700 x characters show as xxx when
        // they arrive in one chunk.
        log.append(reinterpret_cast<const char*>(data), std::min<size_t>(size, 3));
        return true;
    }
    bool EndFile() override {
        log += "\n";
        return true;
    }
};

ArchiveReadResult ReadStored(const Bytes& tar, RecordingSink& sink) {
    const MemoryByteSource source(tar);
    // The archive spans the whole buffer, starting at offset 0.
    return ReadArchive(source, 0, tar.size(), BundleCompression::Stored, sink);
}

BundleLookup Lookup(const Bytes& file) {
    const MemoryByteSource source(file);
    BundleLayout layout;
    // The layout is not used; callers need only the lookup result.
    return LocateBundle(source, layout);
}

}  // namespace

TEST(BundleTrailer, RoundTripAndRefusals) {
    BundleTrailer trailer;
    trailer.compression = BundleCompression::Stored;
    trailer.archiveOffset = 0x123456789ull;
    trailer.archiveSize = 77;
    // A single nonzero hash byte shows that the hash is carried through encoding, not just zeroed.
    trailer.archiveSha256[5] = 9;
    auto bytes = EncodeBundleTrailer(trailer);
    BundleTrailer read;
    ASSERT_TRUE(DecodeBundleTrailer(bytes.data(), read));
    EXPECT_EQ(read.archiveOffset, trailer.archiveOffset);
    EXPECT_EQ(read.archiveSize, 77u);
    EXPECT_EQ(read.compression, BundleCompression::Stored);
    EXPECT_EQ(read.archiveSha256, trailer.archiveSha256);

    struct Change {
        size_t at;
        const char* what;
    };
    // Each byte gets bit 0x40 flipped. Offsets 0 and 7 are the first and last bytes of the magic,
    // and each change alone must be refused.
    for (const Change& change : {Change{0, "magic"}, Change{7, "magic's end"},
                                 Change{8, "version"}, Change{12, "compression"}}) {
        auto changed = bytes;
        changed[change.at] ^= 0x40;
        EXPECT_FALSE(DecodeBundleTrailer(changed.data(), read)) << change.what;
    }
}

TEST(BundleLayout, OverlayOfPlainAndSignedPrograms) {
    const Bytes program = minimal_pe::Program();
    const MemoryByteSource plain(program);
    PeOverlay overlay;
    ASSERT_TRUE(LocatePeOverlay(plain, overlay));
    // The plain program has no overlay: it starts and ends at the image's 1024 bytes.
    EXPECT_EQ(overlay.start, minimal_pe::kImageSize);
    EXPECT_EQ(overlay.end, minimal_pe::kImageSize);
    EXPECT_EQ(Lookup(minimal_pe::Program()), BundleLookup::NotABundle);
    // A certificate table alone does not make a file a bundle.
    EXPECT_EQ(Lookup(minimal_pe::Signed(minimal_pe::Program())), BundleLookup::NotABundle);

    // A signed bundle: the trailer ends where the certificate table begins.
    const Bytes signedBundle = minimal_pe::Signed(SmallBundle(), 40);
    const MemoryByteSource source(signedBundle);
    BundleLayout layout;
    ASSERT_EQ(LocateBundle(source, layout), BundleLookup::Found);
    // The end of the overlay excludes the 40 certificate bytes.
    EXPECT_EQ(layout.overlay.end, signedBundle.size() - 40);
    EXPECT_TRUE(VerifyBundleArchive(source, layout));
}

TEST(BundleLayout, DamagedFilesAreRefused) {
    const Bytes good = SmallBundle();
    ASSERT_EQ(Lookup(good), BundleLookup::Found);
    const size_t trailerAt = good.size() - kBundleTrailerSize;

    // The trailer's archive fields rewritten (the hash left as it was).
    auto withTrailer = [&](uint64_t offset, uint64_t size) {
        Bytes bytes = good;
        BundleTrailer trailer;
        EXPECT_TRUE(DecodeBundleTrailer(bytes.data() + trailerAt, trailer));
        trailer.archiveOffset = offset;
        trailer.archiveSize = size;
        const auto encoded = EncodeBundleTrailer(trailer);
        std::copy(encoded.begin(), encoded.end(), bytes.begin() + trailerAt);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    // Cutting 100 bytes removes the whole trailer; cutting one byte leaves only part of it.
    Bytes truncated(good.begin(), good.end() - 100);
    Bytes cutTrailer(good.begin(), good.end() - 1);
    Bytes flippedTrailer = good;
    flippedTrailer[trailerAt + 3] ^= 1;
    Bytes twoTrailers = good;
    // A copy of the trailer is appended after the real one.
    twoTrailers.insert(twoTrailers.end(), good.end() - kBundleTrailerSize, good.end());
    Bytes junkAfter = good;
    junkAfter.resize(junkAfter.size() + 8, 0);
    Bytes notPe = good;
    notPe[0] = 'X';
    Bytes sectionsBeyondFile = good;
    // A raw size this large makes the section end far past the file's last byte.
    minimal_pe::Put32(sectionsBeyondFile, minimal_pe::kSectionTable + 16, 0x7FFFFFFF);
    Bytes certificateInside = good;
    // Offset 600 with size 8 names a certificate table inside the section instead of at the end of
    // the file.
    minimal_pe::Put32(certificateInside, minimal_pe::kSecurityEntry, 600);
    minimal_pe::Put32(certificateInside, minimal_pe::kSecurityEntry + 4, 8);
    Bytes tooShortOverlay = minimal_pe::Program();
    // Ten zero bytes past the image form an overlay too short to hold a trailer.
    tooShortOverlay.resize(tooShortOverlay.size() + 10, 0);
    // The withTrailer cases keep the old hash. Offset 512 lies in the section, which ends at 1024.
    // Offset 1032 leaves eight overlay bytes before the archive. A size of good.size() or ~0
    // reaches past the file, and a size of 512 leaves a gap before the trailer.
    const Case cases[] = {
        {"truncated", truncated},
        {"one byte cut from the trailer", cutTrailer},
        {"a flipped byte in the trailer's magic", flippedTrailer},
        {"two trailers", twoTrailers},
        {"bytes after the trailer", junkAfter},
        {"archive offset before the overlay", withTrailer(512, good.size() - 512 - kBundleTrailerSize)},
        {"archive offset after the overlay's start", withTrailer(minimal_pe::kImageSize + 8, 100)},
        {"archive pointing outside the file", withTrailer(minimal_pe::kImageSize, good.size())},
        {"huge size", withTrailer(minimal_pe::kImageSize, ~0ull)},
        {"archive shorter than its place (a gap)", withTrailer(minimal_pe::kImageSize, 512)},
        {"no PE file", notPe},
        {"sections beyond the file", sectionsBeyondFile},
        {"certificate table not at the end", certificateInside},
        {"an overlay shorter than a trailer", tooShortOverlay},
    };
    // Every case must be reported as Damaged, not as NotABundle.
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.file), BundleLookup::Damaged) << c.what;
}

TEST(BundleLayout, HashCoversEveryByteOfTheArchive) {
    const Bytes good = SmallBundle();
    // The archive fills the overlay from the image's end up to the trailer.
    const size_t archiveSize = good.size() - minimal_pe::kImageSize - kBundleTrailerSize;
    // Flips the first, the middle and the last byte of the archive.
    for (const size_t at : {size_t(0), archiveSize / 2, archiveSize - 1}) {
        Bytes changed = good;
        changed[minimal_pe::kImageSize + at] ^= 0x01;
        const MemoryByteSource source(changed);
        BundleLayout layout;
        // The trailer is intact, so the lookup still succeeds; only the hash check must fail.
        ASSERT_EQ(LocateBundle(source, layout), BundleLookup::Found) << at;
        EXPECT_FALSE(VerifyBundleArchive(source, layout)) << at;
    }
}

TEST(BundleArchive, ReadsFoldersAndFilesInOrder) {
    RecordingSink sink;
    ASSERT_EQ(ReadStored(SmallTar(), sink), ArchiveReadResult::Read);
    // Sizes come from the headers. Setup.exe's seven bytes log as pro, the empty file logs no
    // data, and the folder entry has no size.
    EXPECT_EQ(sink.log,
              "file Setup.exe 7:pro\n"
              "folder Samples\n"
              "file Samples/Sample 1.txt 700:xxx\n"
              "file empty.txt 0:\n");
}

TEST(BundleArchive, LongNamesUseThePrefixField) {
    const std::string outer(60, 'f');
    const std::string folder = outer + "/" + std::string(60, 'g');
    // The folder path is 121 characters and the file name 192, both longer than the 100-byte name
    // field, so the writer must split them at a slash into prefix and name.
    const std::string name = folder + "/" + std::string(70, 'n');
    TarWriter tar;
    std::string error;
    ASSERT_TRUE(tar.AddFolder(outer, error)) << error;
    ASSERT_TRUE(tar.AddFolder(folder, error)) << error;
    ASSERT_TRUE(tar.AddFile(name, AsBytes("abc"), error)) << error;
    RecordingSink sink;
    ASSERT_EQ(ReadStored(tar.Finish(), sink), ArchiveReadResult::Read);
    EXPECT_EQ(sink.log, "folder " + outer + "\nfolder " + folder + "\nfile " + name + " 3:abc\n");
    // 101 characters with no slash cannot be split, so the name is refused.
    EXPECT_FALSE(tar.AddFile(std::string(101, 'n'), AsBytes("abc"), error));
}

TEST(BundleArchive, DamagedArchivesAreRefused) {
    const Bytes good = SmallTar();
    // The checksum field, bytes 148 to 155, counts as blanks. With fixChecksum, the field is
    // rewritten as six octal digits and a null, so only the changed byte is at fault.
    auto withHeaderByte = [&](size_t at, unsigned char value, bool fixChecksum) {
        Bytes bytes = good;
        bytes[at] = value;
        if (fixChecksum) {
            uint64_t sum = 0;
            for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : bytes[i];
            char field[8];
            std::snprintf(field, sizeof field, "%06o", static_cast<unsigned>(sum));
            std::copy(field, field + 7, bytes.begin() + 148);
        }
        return bytes;
    };
    auto withName = [&](const std::string& name) {
        Bytes bytes = good;
        // The name field is the first 100 bytes of the first header; the checksum is recomputed so
        // only the name can be at fault.
        std::fill(bytes.begin(), bytes.begin() + 100, 0);
        std::copy(name.begin(), name.end(), bytes.begin());
        uint64_t sum = 0;
        for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : bytes[i];
        char field[8];
        std::snprintf(field, sizeof field, "%06o", static_cast<unsigned>(sum));
        std::copy(field, field + 7, bytes.begin() + 148);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes tar;
    };
    // Removes the last 1024 bytes, the two zero blocks that end the archive.
    Bytes noEnd(good.begin(), good.end() - 1024);
    // Keeps the first header and only three of Setup.exe's seven data bytes.
    Bytes cutInData(good.begin(), good.begin() + 512 + 3);
    Bytes junkAtEnd = good;
    // 100 bytes before the end lies inside the zero blocks that end the archive.
    junkAtEnd.at(good.size() - 100) = 1;
    Bytes dirtyPadding = good;
    dirtyPadding.at(512 + 10) = 'z';  // in the padding after "program"
    const Case cases[] = {
        {"no end blocks", noEnd},
        {"cut inside a file's data", cutInData},
        {"not zeros after the end", junkAtEnd},
        {"padding that is not zeros", dirtyPadding},
        {"bad checksum", withHeaderByte(0, 'T', false)},
        {"a link", withHeaderByte(156, '2', true)},
        {"a pax header", withHeaderByte(156, 'x', true)},
        {"no ustar magic", withHeaderByte(257, 'U', true)},
        {"a size that is no number", withHeaderByte(124, '9', true)},
        {"a leaving name", withName("../Setup.exe")},
        {"an absolute name", withName("/etc/passwd")},
        {"a drive", withName("C:/Windows/x.dll")},
        {"a backslash", withName("a\\b")},
        {"a device name", withName("NUL.txt")},
        {"a trailing dot", withName("Setup.exe.")},
        {"an empty level", withName("a//b")},
        {"no valid UTF-8", withName("\xC3(")},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(ReadStored(c.tar, sink), ArchiveReadResult::Damaged) << c.what;
    }
}

TEST(BundleArchive, SafeNames) {
    for (const char* name : {"Setup.exe", "Samples/Sample 1.txt", "Text - English.csv",
                             "\xC3\xA4rger/\xE2\x82\xAC.txt", "CONSOLE.txt", "COMX", "COM10",
                             "LPT\xC2\xB4", "a nul.txt"}) {
        EXPECT_TRUE(IsSafeArchiveName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "a/../b", "a/", "/a", "a:b", "a*", "a?", "a|b",
                             "a<b", "a\"b", "con", "Com1.txt", "lpt9", "a ", "tab\there",
                             "\x7F"}) {
        EXPECT_FALSE(IsSafeArchiveName(name)) << name;
    }
    // Devices in any folder too: blanks before the extension, COM or LPT with a superscript.
    for (const char* name : {"nul .txt", "Samples/AUX  .log", "COM\xC2\xB9", "lpt\xC2\xB3.log"}) {
        EXPECT_FALSE(IsSafeArchiveName(name)) << name;
    }
    // 200 bytes is the longest name accepted.
    EXPECT_TRUE(IsSafeArchiveName(std::string(200, 'a')));
    EXPECT_FALSE(IsSafeArchiveName(std::string(201, 'a')));
}

TEST(BundleArchive, SinkRefusalStopsTheReading) {
    class Refusing : public RecordingSink {
    public:
        bool Folder(const std::string&) override { return false; }
    } sink;
    // The first Folder call returns false, so reading stops after Setup.exe and nothing from
    // Samples reaches the log.
    EXPECT_EQ(ReadStored(SmallTar(), sink), ArchiveReadResult::SinkFailed);
    EXPECT_EQ(sink.log, "file Setup.exe 7:pro\n");
}
