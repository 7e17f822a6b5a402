/*
 * Command-line front end of eifpack. RunEifpack declares eight subcommands with CLI11, parses the
 * arguments and hands the filled argument struct of the one parsed subcommand to its handler.
 * Handlers share a Console that writes results to out and diagnostics to err and turns a failure
 * into an exit code. File access goes through ReadBytes, WriteFile, SameFile and Exists. Commands
 * that need a Setup.eif key go through LoadKey, which falls back to the example key folder from
 * the settings and rejects a swapped key, and then through Decrypt. pack and bundle write nothing
 * when the description or package checks find errors, unless pack is given --force.
 */
#include "eifpack_cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bundle_writer.h"
#include "common/text.h"
#include "description/ansi_text.h"
#include "description/description_file.h"
#include "description/setup_description.h"
#include "description_check.h"
#include "description_source.h"
#include "eif_pack.h"
#include "language_check.h"
#include "package_check.h"
#include "package_signing.h"

namespace {

// Length of one RSA block of a 1024-bit key: 1024 / 8 = 128 bytes. Decrypt uses it to tell a body
// that was cut short from one packed for another key.
constexpr size_t kBlockLength = 128;
// Footer shown under the help of the app and of every subcommand (see the loop in RunEifpack).
const char kExitCodes[] =
    "Exit codes: 0 fine (warnings only), 1 errors found or the command failed, 2 wrong "
    "command line.";

// Output pair that every handler writes through. Fail and Usage print a prefixed message to err
// and hand back the exit code, so a caller can end with return console.Fail(...).
struct Console {
    std::ostream& out;
    std::ostream& err;

    int Fail(const std::string& message) const {
        err << "eifpack: " << message << "\n";
        return kExitFindings;
    }
    // Kept for a command line that cannot be carried out as given, such as a wrong combination of
    // arguments or one file named twice. The caller then gets kExitUsage instead of kExitFindings.
    int Usage(const std::string& message) const {
        err << "eifpack: " << message << "\nRun with --help for more information.\n";
        return kExitUsage;
    }
};

// Reads the whole file in binary mode so that CR LF pairs or a BOM reach the checks unchanged. It
// is false only when the file cannot be opened or the stream reports a hard read error, so an
// empty file gives an empty string and true.
bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a descriptor opened with `mode` for a new file; an existing file keeps
// its owner but gets the mode too, so that a private key never stays readable by others.
bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode, bool replace) {
    // Without replace, O_EXCL makes open fail on any existing file, which is how keygen without
    // --force and package-keygen keep from overwriting a key. With replace, O_TRUNC empties the
    // old contents first.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | (replace ? 0 : O_EXCL);
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0) return false;
    // The mode passed to open is reduced by the umask and ignored for an existing file, so fchmod
    // sets it exactly in both cases.
    bool ok = fchmod(fd, mode) == 0;
    // write may take fewer bytes than asked, so the loop continues from done until all are
    // written. A return of 0 or -1 stops it as a failure.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close runs even after a failed write, and a close error also counts as a failure.
    return close(fd) == 0 && ok;
}

// Uses lstat, so a dangling symbolic link still counts as existing and makes keygen refuse the
// name.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// True when both names lead to one file (the second may not exist yet).
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // When either name cannot be stat'ed, as with an output not created yet, only identical
    // strings count as the same: out.eif and ./out.eif then differ. Otherwise device and inode
    // decide, so a hard link or another spelling of an existing file is caught.
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return a == b;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True only when the bytes start with the full header magic. A file shorter than the header is
// never taken as packed, so check treats it as text.
bool IsPackedFile(const std::string& bytes) {
    return bytes.size() >= kDescriptionHeaderLength &&
           bytes.compare(0, kDescriptionHeaderLength,
                         std::string(kDescriptionMagic, kDescriptionHeaderLength)) == 0;
}

// The key file to use: the one named, or the repository's example key, said aloud.
bool LoadKey(const Console& console, const std::string& named, const std::string& exampleDir,
             KeyKind wanted, std::string& keyPath, std::string& keyHex) {
    // wanted chooses both the default file name and the option named in the messages.
    const bool wantPublic = wanted == KeyKind::Public;
    const std::string option = wantPublic ? "--public-key" : "--private-key";
    keyPath = named;
    if (keyPath.empty()) {
        // Example: exampleDir /repo/keys with a public key wanted gives /repo/keys/public-key.hex.
        // The notice goes to err so that stdout carries only the command's result.
        keyPath = exampleDir + (wantPublic ? "/public-key.hex" : "/private-key.hex");
        console.err << "eifpack: no " << option << " given; using the repository's example key "
                    << keyPath << "\n";
    }
    std::string error;
    if (!ReadKeyFile(keyPath, keyHex, error)) {
        console.Fail(error);
        return false;
    }
    // The kind is read from the key contents, not the file name, so a public key stored in
    // private-key.hex is still caught as swapped.
    const KeyKind kind = ClassifyKeyHex(keyHex);
    if (kind == wanted) return true;
    if (kind == KeyKind::Unusable) {
        console.Fail("the key file " + keyPath + " holds no RSA key");
    } else {
        // A usable key of the other kind is taken to mean the pair's two files were given the
        // wrong way round.
        console.Fail("the key file " + keyPath + " holds a " + (wantPublic ? "private" : "public") +
                     " key, but this command needs the " + (wantPublic ? "public" : "private") +
                     " key of the pair (" + option + "): the two files are swapped");
    }
    return false;
}

// Decrypts a Setup.eif as the setup does; the error names the key that was tried.
bool Decrypt(const std::string& bytes, const std::string& keyHex, const std::string& keyPath,
             std::string& plaintext, std::string& error) {
    // The decoder takes a byte vector, so the string is copied into one.
    const std::vector<unsigned char> file(bytes.begin(), bytes.end());
    // A block that the key cannot process at all keeps the blocks before it, as in the
    // setup; when that leaves nothing of a non-empty body, the key is the wrong one.
    const bool hasBlocks = file.size() > kDescriptionHeaderLength;
    // Success needs a true return plus some text. The exception is a file with nothing after the
    // header, where empty text is the right result.
    if (DecryptDescriptionBytes(file, keyHex, plaintext) && (!plaintext.empty() || !hasBlocks))
        return true;
    // The checks run in this order so the message names the first layout fault, and only a
    // well-formed body is blamed on the key. Example: a header plus 200 bytes gives 200 % 128 =
    // 72, so the file is reported as cut short.
    if (!IsPackedFile(bytes)) {
        error = "the file does not begin with the Setup.eif header";
    } else if ((bytes.size() - kDescriptionHeaderLength) % kBlockLength != 0) {
        error = "the body is not a whole number of 128-byte blocks (cut short?)";
    } else {
        error = "a block does not decrypt with the private key " + keyPath +
                " (the file is damaged, or packed for another key)";
    }
    return false;
}

// Prints each finding, then a summary. Every finding that is not an Error counts as a warning, and
// only errors make the exit code kExitFindings.
int Report(const Console& console, const std::string& file, const std::vector<Finding>& findings) {
    int errors = 0;
    for (const Finding& finding : findings) {
        console.out << FormatFinding(file, finding) << "\n";
        // The bool adds 1 for each error.
        errors += finding.severity == Severity::Error;
    }
    const size_t warnings = findings.size() - static_cast<size_t>(errors);
    if (findings.empty()) {
        console.out << file << ": nothing to report\n";
    } else {
        console.out << file << ": " << errors << " error(s), " << warnings << " warning(s)\n";
    }
    return errors > 0 ? kExitFindings : kExitFine;
}

struct KeygenArgs {
    std::string privateOut, publicOut;
    bool force = false;
};

// Both names are checked before any key is made. SameFile is also true for two equal strings
// naming a file that does not exist yet, so keygen k k is refused as a usage fault.
int KeyGen(const Console& console, const KeygenArgs& a) {
    if (SameFile(a.privateOut, a.publicOut))
        return console.Usage("the private and the public key need two different files");
    // Without --force, an existing target stops the command before a key is generated. The O_EXCL
    // open in WriteFile would also refuse it.
    if (!a.force) {
        for (const std::string& path : {a.privateOut, a.publicOut}) {
            if (Exists(path))
                return console.Fail(path + " exists; keygen replaces a key only with --force");
        }
    }
    std::string privateHex, publicHex, error;
    if (!GenerateKeyPair(privateHex, publicHex, error))
        return console.Fail("cannot make a key pair: " + error);
    // The private key gets mode 0600 and is written first. The trailing newline is white space,
    // which ReadKeyFile removes.
    if (!WriteFile(a.privateOut, privateHex + "\n", 0600, a.force))
        return console.Fail("cannot write " + a.privateOut);
    if (!WriteFile(a.publicOut, publicHex + "\n", 0644, a.force))
        return console.Fail("cannot write " + a.publicOut);
    console.out << "private key (keep it secret, mode 0600): " << a.privateOut
                << "\npublic key (for eifpack pack --public-key): " << a.publicOut << "\n";
    return kExitFine;
}

struct PackArgs {
    std::string description, output, publicKey;
    bool force = false;
};

// Refuses an output that names the input, reads and checks the text, and reports every finding to
// err. It stops on errors unless --force is given, then loads the public key, encrypts and writes.
int Pack(const Console& console, const PackArgs& a, const std::string& exampleDir) {
    if (SameFile(a.description, a.output))
        return console.Usage("the output " + a.output + " names the input; nothing written");
    std::string bytes;
    if (!ReadBytes(a.description, bytes)) return console.Fail("cannot read " + a.description);
    // Packing a Setup.eif again would encrypt ciphertext as if it were text, so a packed input is
    // refused.
    if (IsPackedFile(bytes))
        return console.Fail(a.description + " is a packed Setup.eif already, not a text");

    DescriptionSource source;
    std::vector<Finding> findings;
    // ReadDescriptionSource fills source.text for the checks, source.ansi for encryption and
    // source.encoding. Its findings are merged with those of CheckDescriptionText, and
    // SortFindings orders them together.
    ReadDescriptionSource(bytes, source, findings);
    for (const Finding& finding : CheckDescriptionText(source.text)) findings.push_back(finding);
    SortFindings(findings);
    // Findings go to err here, so stdout carries only the final "packed" line.
    for (const Finding& finding : findings)
        console.err << FormatFinding(a.description, finding) << "\n";
    if (HasErrors(findings) && !a.force) {
        return console.Fail(a.description +
                            " has errors that the setup would refuse or lose; nothing written "
                            "(--force packs it anyway)");
    }

    std::string keyPath, keyHex, error;
    // LoadKey has already printed its message, so only the exit code is returned.
    if (!LoadKey(console, a.publicKey, exampleDir, KeyKind::Public, keyPath, keyHex))
        return kExitFindings;
    std::vector<unsigned char> packed;
    // PackDescription refuses, among other things, a text holding a zero byte. Its message is
    // prefixed with the input name.
    if (!PackDescription(source.ansi, keyHex, packed, error))
        return console.Fail(a.description + ": " + error);
    if (!WriteFile(a.output, std::string(packed.begin(), packed.end()), 0644, true))
        return console.Fail("cannot write " + a.output);
    // The note appears whenever the input was not single-byte text, telling that source.ansi is a
    // conversion of it.
    console.out << "packed " << a.description
                << (source.encoding == TextEncoding::SingleByte
                        ? ""
                        : " (UTF-8, converted to Windows-1252)")
                << " into " << a.output << " with the public key " << keyPath << "\n";
    return kExitFine;
}

struct UnpackArgs {
    std::string eif, output, privateKey;
};

// The output is opened only after decryption succeeded, so a wrong key or a damaged file leaves an
// existing OUTPUT untouched.
int Unpack(const Console& console, const UnpackArgs& a, const std::string& exampleDir) {
    if (SameFile(a.eif, a.output))
        return console.Usage("the output " + a.output + " names the input; nothing written");
    std::string bytes, keyPath, keyHex, plaintext, error;
    if (!ReadBytes(a.eif, bytes)) return console.Fail("cannot read " + a.eif);
    if (!LoadKey(console, a.privateKey, exampleDir, KeyKind::Private, keyPath, keyHex))
        return kExitFindings;
    if (!Decrypt(bytes, keyHex, keyPath, plaintext, error))
        return console.Fail(a.eif + ": " + error);
    // The plaintext is written as decrypted, with no conversion of its encoding.
    if (!WriteFile(a.output, plaintext, 0644, true))
        return console.Fail("cannot write " + a.output);
    return kExitFine;
}

// The findings of a whole package folder, whose Setup.eif decrypted into `plaintext`.
int ReportPackage(const Console& console, const std::string& folder, const std::string& plaintext) {
    // CheckPackage gets the decrypted text widened by AnsiToWide, and each finding names the file
    // it concerns. Unlike Report, this prints the summary line even when there are no findings.
    const std::vector<FileFinding> found = CheckPackage(folder, AnsiToWide(plaintext));
    int errors = 0;
    for (const FileFinding& f : found) {
        console.out << FormatFinding(f.file, f.finding) << "\n";
        errors += f.finding.severity == Severity::Error;
    }
    console.out << folder << ": " << errors << " error(s), " << found.size() - errors
                << " warning(s)\n";
    return errors > 0 ? kExitFindings : kExitFine;
}

struct CheckArgs {
    std::string file, package, privateKey;
};

int Check(const Console& console, const CheckArgs& a, const std::string& exampleDir) {
    // Exactly one of FILE and --package must be given: both or neither is a usage fault.
    if (a.file.empty() == a.package.empty())
        return console.Usage("check takes either a FILE or --package DIR");
    // In package mode the Setup.eif is looked up inside the folder.
    const std::string eif = a.package.empty() ? a.file : a.package + "/Setup.eif";
    std::string bytes;
    if (!ReadBytes(eif, bytes)) return console.Fail("cannot read " + eif);

    // An unpacked text is accepted only as FILE. It is checked the same way pack checks it, and no
    // key is needed.
    if (!IsPackedFile(bytes)) {
        if (!a.package.empty()) return console.Fail(eif + " is not a packed Setup.eif");
        DescriptionSource source;
        std::vector<Finding> findings;
        ReadDescriptionSource(bytes, source, findings);
        for (const Finding& finding : CheckDescriptionText(source.text))
            findings.push_back(finding);
        SortFindings(findings);
        // The UTF-8 note is printed only when the text has no errors, that is, when pack would
        // take it.
        if (source.encoding != TextEncoding::SingleByte && !HasErrors(findings))
            console.out << a.file << ": UTF-8 text; pack converts it to Windows-1252\n";
        return Report(console, a.file, findings);
    }

    std::string keyPath, keyHex, plaintext, error;
    if (!LoadKey(console, a.privateKey, exampleDir, KeyKind::Private, keyPath, keyHex))
        return kExitFindings;
    if (!Decrypt(bytes, keyHex, keyPath, plaintext, error)) return console.Fail(eif + ": " + error);
    console.out << eif << ": decrypted with the private key " << keyPath << "\n";
    // A packed FILE gets only the text checks. A package goes to ReportPackage, which also covers
    // the folder's other files.
    if (a.package.empty()) return Report(console, eif, CheckDescriptionText(AnsiToWide(plaintext)));
    return ReportPackage(console, a.package, plaintext);
}

struct PackageKeygenArgs {
    std::string privateOut, publicOut;
};

// Never replaces a file: a lost signing key cannot be made again, and a replaced one
// would no longer match the programs built with its public half.
int PackageKeyGen(const Console& console, const PackageKeygenArgs& a) {
    // Same order as KeyGen but with no --force. WriteFile is called with replace false, so O_EXCL
    // also refuses a file that appears after the Exists check.
    if (SameFile(a.privateOut, a.publicOut))
        return console.Usage("the two key files must be different files");
    for (const std::string& path : {a.privateOut, a.publicOut}) {
        if (Exists(path))
            return console.Fail(path + " exists; package-keygen never replaces a key");
    }
    std::string privateHex, publicHex;
    if (!MakePackageSigningKeys(privateHex, publicHex))
        return console.Fail("the system's random source failed; no key written");
    if (!WriteFile(a.privateOut, privateHex + "\n", 0600, false))
        return console.Fail("cannot write " + a.privateOut);
    if (!WriteFile(a.publicOut, publicHex + "\n", 0644, false))
        return console.Fail("cannot write " + a.publicOut);
    console.out << "package signing key (keep it secret, mode 0600; eifpack sign-package --key): "
                << a.privateOut << "\npackage verification key (build Setup.exe with "
                << "-DSETUP_PACKAGE_VERIFICATION_KEY=" << a.publicOut << "): " << a.publicOut
                << "\n";
    return kExitFine;
}

struct SignPackageArgs {
    std::string folder, key, privateKey;
};

int SignPackage(const Console& console, const SignPackageArgs& a, const std::string& exampleDir) {
    // The signing key is read and its public half derived before Setup.eif is touched, so a bad
    // --key fails without decrypting anything.
    std::string signingKey, publicHalf, error;
    if (!ReadSigningKeyFile(a.key, signingKey, error) ||
        !PublicHalfOfSigningKey(signingKey, publicHalf)) {
        // When ReadSigningKeyFile left no message, for example because the derivation failed, a
        // generic one names the key file.
        return console.Fail(error.empty() ? a.key + " holds no package signing key" : error);
    }
    const std::string eif = a.folder + "/Setup.eif";
    std::string bytes, keyPath, keyHex, plaintext;
    if (!ReadBytes(eif, bytes)) return console.Fail("cannot read " + eif);
    if (!LoadKey(console, a.privateKey, exampleDir, KeyKind::Private, keyPath, keyHex))
        return kExitFindings;
    // The decrypted description is what tells ListPackageFiles which files belong to the package.
    if (!Decrypt(bytes, keyHex, keyPath, plaintext, error)) return console.Fail(eif + ": " + error);

    std::vector<std::string> errors;
    const std::vector<SignedFile> files = ListPackageFiles(a.folder, AnsiToWide(plaintext), errors);
    for (const std::string& line : errors)
        console.err << "eifpack: " << a.folder << ": " << line << "\n";
    // Any listing error stops the command before signing, so an existing Setup.sig stays as it
    // was.
    if (!errors.empty()) return console.Fail("nothing signed; Setup.sig not written");

    std::string text;
    if (!WritePackageSignature(files, signingKey, text))
        return console.Fail("signing failed; Setup.sig not written");
    const std::string output = a.folder + "/" + kPackageSignatureFileName;
    // Setup.sig is replaced on each successful run.
    if (!WriteFile(output, text, 0644, true)) return console.Fail("cannot write " + output);
    console.out << "signed " << files.size() << " files of " << a.folder << " into " << output
                << "\nverification key of this signature: " << publicHalf << "\n";
    return kExitFine;
}

struct BundleArgs {
    std::string folder, output, privateKey, list;
    std::vector<std::string> extract;
    bool store = false;
};

// True when `path` (which may not exist yet) lies inside `folder`.
bool LiesInside(const std::string& path, const std::string& folder) {
    // Both paths are made absolute and resolved as far as they exist, so links and ".." parts
    // compare the way the file system sees them. An error left in error after the two calls gives
    // false.
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    // Each part of the folder must match the part of the path at the same position. Example:
    // folder /pkg and output /pkg/out.exe match on / and pkg, so the result is true; /pkg2/out.exe
    // fails at pkg2.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // the empty last part of a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// An empty extractTo means list only; otherwise ReadBundleFile also extracts the entries there.
int InspectBundle(const Console& console, const std::string& file, const std::string& extractTo) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return console.Fail("cannot read " + file);
    const std::vector<unsigned char> bundle(bytes.begin(), bytes.end());
    std::vector<BundleEntry> entries;
    BundleLayout layout;
    std::string error;
    if (!ReadBundleFile(bundle, entries, layout, extractTo, error))
        return console.Fail(file + ": " + error);
    const BundleTrailer& t = layout.trailer;
    // The archive offset is shown as the program size. A nonzero certificate size in the overlay
    // is reported as signed.
    console.out << file << ": bundle format " << t.version << ", program " << t.archiveOffset
                << " bytes, archive " << t.archiveSize << " bytes ("
                << (t.compression == BundleCompression::Xz ? "tar in xz" : "tar, stored") << ")"
                << (layout.overlay.certificateSize ? ", signed" : ", not signed") << "\n";
    if (!extractTo.empty()) {
        console.out << "extracted " << entries.size() << " entries into " << extractTo << "\n";
        return kExitFine;
    }
    for (const BundleEntry& entry : entries) {
        // Folders are listed with a trailing slash and no size; files are listed with their size.
        if (entry.folder) {
            console.out << "  " << entry.name << "/\n";
        } else {
            console.out << "  " << entry.name << "  " << entry.size << "\n";
        }
    }
    return kExitFine;
}

int Bundle(const Console& console, const BundleArgs& a, const std::string& exampleDir) {
    // Each of the three forms counts 1 when given, and exactly one is allowed. -o must come with
    // PACKAGE_DIR and only with it. Example: PACKAGE_DIR together with --list gives forms = 2 and
    // is refused.
    const int forms = !a.folder.empty() + !a.list.empty() + !a.extract.empty();
    if (forms != 1 || a.folder.empty() != a.output.empty())
        return console.Usage("bundle takes PACKAGE_DIR -o FILE, --list FILE or --extract FILE DIR");
    if (!a.list.empty()) return InspectBundle(console, a.list, "");
    // --extract takes exactly two values (expected(2)), so both indices exist.
    if (!a.extract.empty()) return InspectBundle(console, a.extract[0], a.extract[1]);
    // The output and its .part file must stay out of the folder that becomes the archive.
    if (LiesInside(a.output, a.folder))
        return console.Usage("the output " + a.output + " lies inside the package folder; nothing written");

    // The folder as check --package sees it; any error and nothing is written.
    const std::string eif = a.folder + "/Setup.eif";
    std::string bytes, keyPath, keyHex, plaintext, error;
    if (!ReadBytes(eif, bytes)) return console.Fail("cannot read " + eif + "; nothing written");
    if (!IsPackedFile(bytes)) return console.Fail(eif + " is not a packed Setup.eif; nothing written");
    if (!LoadKey(console, a.privateKey, exampleDir, KeyKind::Private, keyPath, keyHex))
        return kExitFindings;
    if (!Decrypt(bytes, keyHex, keyPath, plaintext, error)) return console.Fail(eif + ": " + error);
    // Warnings pass; any error from the package check stops the bundle before anything is written.
    if (ReportPackage(console, a.folder, plaintext) != kExitFine)
        return console.Fail(a.folder + " has errors; nothing written");

    SetupDescription description;
    description.LoadText(AnsiToWide(plaintext));
    // The program named in the description is bundled; an empty name falls back to Setup.exe.
    std::string programName = WideToUtf8(description.GetSetupFilename());
    if (programName.empty()) programName = "Setup.exe";
    const std::string programPath = a.folder + "/" + programName;
    std::string program;
    if (!ReadBytes(programPath, program)) return console.Fail("cannot read " + programPath);
    std::vector<unsigned char> stub, tar, archive;
    if (!BundleStub(std::vector<unsigned char>(program.begin(), program.end()), stub, error))
        return console.Fail(programPath + ": " + error + "; nothing written");
    if (!MakePackageArchive(a.folder, tar, error)) return console.Fail(error + "; nothing written");
    // --store keeps the tar as it is; otherwise it is xz-compressed. The compression passed to
    // AssembleBundle records which one was used.
    if (a.store) {
        archive = std::move(tar);
    } else if (!CompressXz(tar, archive, error)) {
        return console.Fail(error + "; nothing written");
    }
    const std::vector<unsigned char> bundle = AssembleBundle(
        stub, archive, a.store ? BundleCompression::Stored : BundleCompression::Xz);

    // Written beside the output and renamed over it: a failed write leaves nothing.
    const std::string part = a.output + ".part";
    // Mode 0755 keeps the bundle executable. Writing to .part and then renaming replaces the
    // output in one step, so a failed write or rename never leaves a half-written output, and the
    // .part file is removed.
    if (!WriteFile(part, std::string(bundle.begin(), bundle.end()), 0755, true) ||
        std::rename(part.c_str(), a.output.c_str()) != 0) {
        std::remove(part.c_str());
        return console.Fail("cannot write " + a.output);
    }
    console.out << "bundled " << a.folder << " into " << a.output << ": program " << stub.size()
                << " bytes, archive " << archive.size() << " bytes ("
                << (a.store ? "stored" : "xz") << ", " << tar.size() << " bytes as tar)\n";
    return kExitFine;
}

struct LanguageArgs {
    std::string file, reference;
};

int CheckLanguage(const Console& console, const LanguageArgs& a) {
    std::string bytes, referenceBytes;
    if (!ReadBytes(a.file, bytes)) return console.Fail("cannot read " + a.file);
    // Without --reference, the file's own findings decide the exit code.
    if (a.reference.empty()) return Report(console, a.file, CheckLanguageFile(bytes));
    if (!ReadBytes(a.reference, referenceBytes)) return console.Fail("cannot read " + a.reference);
    std::vector<Finding> referenceFindings;
    const std::vector<Finding> findings =
        CheckLanguageFile(bytes, referenceBytes, referenceFindings);
    // The reference counts only where it cannot be read at all.
    std::vector<Finding> unreadable;
    // Warnings about the reference are dropped; only its errors are reported.
    for (const Finding& f : referenceFindings) {
        if (f.severity == Severity::Error) unreadable.push_back(f);
    }
    if (!unreadable.empty()) Report(console, a.reference, unreadable);
    const int result = Report(console, a.file, findings);
    // An unreadable reference fails the command even when FILE itself has no errors.
    return unreadable.empty() ? result : kExitFindings;
}

}  // namespace

// Each subcommand's argument struct lives here and is bound to its options. After parsing, the
// struct of the one parsed subcommand goes to its handler.
int RunEifpack(const std::vector<std::string>& args, const EifpackSettings& settings,
               std::ostream& out, std::ostream& err) {
    const Console console{out, err};
    CLI::App app{
        "Makes key pairs, packs and checks Setup.eif, checks language files, signs packages and "
        "bundles them into one file.",
        "eifpack"};
    app.set_version_flag("--version", "eifpack " + settings.version);
    // Exactly one subcommand must be given; none or two is a parse error.
    app.require_subcommand(1);
    app.footer(kExitCodes);

    KeygenArgs keygen;
    CLI::App* keygenCommand =
        app.add_subcommand("keygen", "Make a new RSA key pair for Setup.exe and Setup.eif.");
    keygenCommand
        ->add_option("PRIVATE_OUT", keygen.privateOut,
                     "private key file to write (mode 0600; build Setup.exe with it)")
        ->required();
    keygenCommand
        ->add_option("PUBLIC_OUT", keygen.publicOut,
                     "public key file to write (pack Setup.eif with it)")
        ->required();
    keygenCommand->add_flag("--force", keygen.force, "replace existing key files");

    PackArgs pack;
    CLI::App* packCommand = app.add_subcommand(
        "pack", "Check a description text and encrypt it into Setup.eif; errors stop it.");
    packCommand
        ->add_option("DESCRIPTION", pack.description,
                     "description text (Windows-1252, or UTF-8 with or without BOM)")
        ->required();
    packCommand->add_option("OUTPUT", pack.output, "Setup.eif to write")->required();
    packCommand->add_option("--public-key", pack.publicKey,
                            "public key file (default: the repository's example key, named "
                            "when used)");
    packCommand->add_flag("--force", pack.force, "pack even when the check finds errors");

    UnpackArgs unpack;
    CLI::App* unpackCommand =
        app.add_subcommand("unpack", "Decrypt Setup.eif into its description text.");
    unpackCommand->add_option("SETUP_EIF", unpack.eif, "packed description")->required();
    unpackCommand->add_option("OUTPUT", unpack.output, "text file to write")->required();
    unpackCommand->add_option("--private-key", unpack.privateKey,
                              "private key file (default: the repository's example key)");

    CheckArgs check;
    CLI::App* checkCommand = app.add_subcommand(
        "check", "Check a description text, a Setup.eif, or a whole package folder.");
    checkCommand->add_option("FILE", check.file, "description text or Setup.eif");
    checkCommand->add_option("--package", check.package,
                             "folder with Setup.eif, Setup.exe, the screenshot, the language "
                             "files and the application's files");
    checkCommand->add_option("--private-key", check.privateKey,
                             "private key file for Setup.eif (default: the repository's example "
                             "key, named when used)");

    LanguageArgs language;
    CLI::App* languageCommand =
        app.add_subcommand("check-language", "Check a language file (\"Text - <name>.csv\").");
    languageCommand->add_option("FILE", language.file, "language file")->required();
    languageCommand->add_option("--reference", language.reference,
                                "another language's file that must give the same lines");

    PackageKeygenArgs packageKeygen;
    CLI::App* packageKeygenCommand = app.add_subcommand(
        "package-keygen", "Make a new Ed25519 key pair that signs packages (Setup.sig).");
    packageKeygenCommand
        ->add_option("PRIVATE_OUT", packageKeygen.privateOut,
                     "package signing key file to write (mode 0600; never put into Setup.exe)")
        ->required();
    packageKeygenCommand
        ->add_option("PUBLIC_OUT", packageKeygen.publicOut,
                     "package verification key file to write (Setup.exe is built with it)")
        ->required();

    SignPackageArgs signPackage;
    CLI::App* signPackageCommand = app.add_subcommand(
        "sign-package",
        "Write DIR/Setup.sig: the SHA-256 of Setup.eif, the language files, the screenshot and "
        "every application and data file the description lists, signed.");
    signPackageCommand->add_option("DIR", signPackage.folder, "the package folder")->required();
    signPackageCommand
        ->add_option("--key", signPackage.key, "package signing key file (package-keygen)")
        ->required();
    signPackageCommand->add_option("--private-key", signPackage.privateKey,
                                   "private key file for Setup.eif (default: the repository's "
                                   "example key, named when used)");

    BundleArgs bundle;
    CLI::App* bundleCommand = app.add_subcommand(
        "bundle",
        "Make one file to ship: a copy of the folder's Setup.exe that carries the whole checked "
        "package as a compressed archive (sign it afterwards with tools/sign.sh); or list or "
        "extract a bundle.");
    // PACKAGE_DIR and -o are optional to CLI11 so that --list and --extract can stand alone.
    // Bundle checks the combinations.
    bundleCommand->add_option("PACKAGE_DIR", bundle.folder, "the package folder (checked first)");
    bundleCommand->add_option("-o,--output", bundle.output, "the bundle to write");
    bundleCommand->add_flag("--store", bundle.store, "store the archive uncompressed");
    bundleCommand->add_option("--private-key", bundle.privateKey,
                              "private key file for Setup.eif (default: the repository's example "
                              "key, named when used)");
    bundleCommand->add_option("--list", bundle.list, "list the files of a bundle");
    bundleCommand->add_option("--extract", bundle.extract, "extract a bundle into a new folder")
        ->expected(2)
        ->type_name("FILE DIR");

    for (CLI::App* command : {keygenCommand, packCommand, unpackCommand, checkCommand,
                              languageCommand, packageKeygenCommand, signPackageCommand,
                              bundleCommand})
        command->footer(kExitCodes);

    // CLI11's vector overload of parse takes the arguments in reverse order, last one first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitFine;
    } catch (const CLI::CallForVersion&) {
        out << "eifpack " << settings.version << "\n";
        return kExitFine;
    } catch (const CLI::ParseError& e) {
        // A first argument that is neither an option nor a subcommand name gets a message listing
        // the commands instead of CLI11's own.
        if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
            bool known = false;
            for (const CLI::App* command : app.get_subcommands({}))
                known = known || command->get_name() == args[0];
            if (!known) {
                return console.Usage("unknown command \"" + args[0] +
                                     "\"; the commands are keygen, pack, unpack, check, "
                                     "check-language, package-keygen, sign-package and bundle");
            }
        }
        return console.Usage(e.what());
    }

    if (keygenCommand->parsed()) return KeyGen(console, keygen);
    if (packCommand->parsed()) return Pack(console, pack, settings.exampleKeysDir);
    if (unpackCommand->parsed()) return Unpack(console, unpack, settings.exampleKeysDir);
    if (checkCommand->parsed()) return Check(console, check, settings.exampleKeysDir);
    if (packageKeygenCommand->parsed()) return PackageKeyGen(console, packageKeygen);
    if (signPackageCommand->parsed())
        return SignPackage(console, signPackage, settings.exampleKeysDir);
    if (bundleCommand->parsed()) return Bundle(console, bundle, settings.exampleKeysDir);
    // With exactly one subcommand required, check-language is the only one not tested above.
    return CheckLanguage(console, language);
}
