// The eifpack command line: help, version and exit codes; pack refusing what the setup
// would refuse; the encodings; the keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "description/description_file.h"
#include "packer_fixture.h"

namespace {

// Every test starts from the example description shipped with the repository.
std::string ExampleDescription() {
    return ReadText(ExampleFile("description.txt"));
}

// The example description with one text replaced.
std::string ExampleWith(const std::string& from, const std::string& to) {
    // If `from` is missing, EXPECT_NE records the failure and the example comes back unchanged.
    // The test then goes on and fails on its own expectations instead of crashing.
    std::string text = ExampleDescription();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(EifpackCommandLine, HelpVersionAndUsageExitCodes) {
    struct UsageCase {
        std::vector<std::string> args;
        int code;
        const char* output;  // in out for 0, in err otherwise
    };
    // Help and --version exit with 0 and print to standard output. Missing, unknown or surplus
    // arguments exit with 2 and print to standard error.
    const UsageCase cases[] = {
        {{"--help"}, 0, "Exit codes: 0 fine"},
        {{"-h"}, 0, "check-language"},
        {{"pack", "--help"}, 0, "Usage: eifpack pack [OPTIONS] DESCRIPTION OUTPUT"},
        {{"keygen", "--help"}, 0, "--force"},
        {{"check", "--help"}, 0, "--package"},
        {{"check-language", "--help"}, 0, "--reference"},
        {{"unpack", "--help"}, 0, "--private-key"},
        {{"--version"}, 0, "eifpack " EIFPACK_VERSION},
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{"pack", "only-one"}, 2, "OUTPUT is required"},
        {{"pack", "--bogus", "a", "b"}, 2, "--bogus"},
        {{"pack", "a", "b", "c"}, 2, "c"},
        {{"check"}, 2, "either a FILE or --package DIR"},
        {{"check", "file", "--package", "folder"}, 2, "either a FILE or --package DIR"},
        {{"check-language"}, 2, "FILE is required"},
    };
    for (const UsageCase& c : cases) {
        const EifpackRun run = RunTool(c.args);
        // The label is the first argument, or "(none)" for the empty argument list.
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(run.code, c.code) << label << "\n" << run.out << run.err;
        // The stream is chosen from the expected code, matching the comment on UsageCase::output.
        EXPECT_TRUE(Contains(c.code == 0 ? run.out : run.err, c.output)) << label << "\n"
                                                                         << run.out << run.err;
    }
}

TEST(EifpackCommandLine, OptionValueWithEqualsOrSpace) {
    ScratchFolder scratch;
    WriteText(scratch / "d.txt", ExampleDescription());
    // The same option is given once as "--public-key=PATH" and once as "--public-key PATH". Both
    // must pack, and the packed file must check clean.
    for (const std::vector<std::string>& keyArgs :
         {std::vector<std::string>{"--public-key=" + ExampleKey("public-key.hex")},
          std::vector<std::string>{"--public-key", ExampleKey("public-key.hex")}}) {
        std::vector<std::string> args = {"pack", scratch / "d.txt", scratch / "Setup.eif"};
        // The key arguments go right after "pack", before the two positional paths.
        args.insert(args.begin() + 1, keyArgs.begin(), keyArgs.end());
        const EifpackRun run = RunTool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "with the public key " + ExampleKey("public-key.hex")))
            << run.out;
        // The "=" form is tried on --private-key as well, for check.
        const EifpackRun check = RunTool(
            {"check", "--private-key=" + ExampleKey("private-key.hex"), scratch / "Setup.eif"});
        EXPECT_EQ(check.code, 0) << check.out << check.err;
        EXPECT_TRUE(Contains(check.out, "nothing to report")) << check.out;
    }
}

TEST(EifpackPack, ErrorsStopPackUnlessForcedWarningsDoNot) {
    ScratchFolder scratch;
    const std::string out = scratch / "Setup.eif";
    const std::string key = ExampleKey("public-key.hex");

    // No End: the setup would refuse it. Nothing is written, and the finding has its line.
    WriteText(scratch / "no-end.txt", ExampleWith("[End]\nEnd\n", ""));
    EifpackRun run = RunTool({"pack", "--public-key", key, scratch / "no-end.txt", out});
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(FileExists(out));
    EXPECT_TRUE(Contains(run.err, scratch / "no-end.txt" + ":82: error: no key [End]")) << run.err;
    EXPECT_TRUE(Contains(run.err, "nothing written (--force packs it anyway)")) << run.err;

    // An empty text is an error too.
    WriteText(scratch / "empty-title.txt",
              ExampleWith("Example Viewer\n\n[Application version short]",
                          "\n\n[Application version short]"));
    run = RunTool({"pack", "--public-key", key, scratch / "empty-title.txt", out});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, ":5: error: key [Application title] is empty")) << run.err;
    EXPECT_FALSE(FileExists(out));

    // The same faulty description packs with --force: exit 0 and a written file.
    run = RunTool({"pack", "--force", "--public-key", key, scratch / "no-end.txt", out});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(FileExists(out));

    // A warning (a REG_DWORD that is no number) is printed, and the file is written.
    WriteText(scratch / "warning.txt", ExampleWith("NoModify=1", "NoModify=one"));
    // A warning alone still exits with 0.
    run = RunTool({"pack", "--public-key", key, scratch / "warning.txt", scratch / "w.eif"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, ":76: warning: REG_DWORD data \"one\"")) << run.err;
    EXPECT_TRUE(FileExists(scratch / "w.eif"));
}

TEST(EifpackPack, OutputThatNamesTheInputIsRefused) {
    ScratchFolder scratch;
    const std::string text = ExampleDescription();
    WriteText(scratch / "d.txt", text);
    // Both the plain path and the "./" form name the input, so the check does not compare the
    // spelling alone. Each gives code 2 and leaves the input untouched.
    for (const std::string& output : {scratch / "d.txt", scratch.Path() + "/./d.txt"}) {
        const EifpackRun run = RunTool(
            {"pack", "--public-key", ExampleKey("public-key.hex"), scratch / "d.txt", output});
        EXPECT_EQ(run.code, 2) << output;
        EXPECT_TRUE(Contains(run.err, "names the input")) << run.err;
        EXPECT_EQ(ReadText(scratch / "d.txt"), text);
    }
    const EifpackRun packed = RunTool({"pack", "--public-key", ExampleKey("public-key.hex"),
                                       scratch / "d.txt", scratch / "Setup.eif"});
    ASSERT_EQ(packed.code, 0) << packed.err;
    const std::string eif = ReadText(scratch / "Setup.eif");
    // unpack with the same input and output is refused the same way, and the packed file keeps its
    // bytes.
    const EifpackRun unpack = RunTool({"unpack", "--private-key", ExampleKey("private-key.hex"),
                                       scratch / "Setup.eif", scratch / "Setup.eif"});
    EXPECT_EQ(unpack.code, 2);
    EXPECT_EQ(ReadText(scratch / "Setup.eif"), eif);
    // Packing a packed file again is refused as well.
    const EifpackRun again = RunTool({"pack", "--public-key", ExampleKey("public-key.hex"),
                                      scratch / "Setup.eif", scratch / "again.eif"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(Contains(again.err, "is a packed Setup.eif already")) << again.err;
}

TEST(EifpackPack, Utf8IsConvertedAndWhatDoesNotFitIsRefused) {
    ScratchFolder scratch;
    // The description gets two multi-byte UTF-8 characters. Unpacked, they must come out as the
    // single Windows-1252 bytes 0xFC and 0x80.
    const std::string utf8 =
        ExampleWith("Varore's Projects\n", "Varore f\xC3\xBCr Sie \xE2\x82\xAC\n");
    // The text is packed once without and once with the UTF-8 byte order mark EF BB BF. Both are
    // converted, and the mark is not kept in the packed text.
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
        WriteText(scratch / "d.txt", bytes);
        const EifpackRun run = RunTool({"pack", "--public-key", ExampleKey("public-key.hex"),
                                        scratch / "d.txt", scratch / "Setup.eif"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "(UTF-8, converted to Windows-1252)")) << run.out;
        const EifpackRun unpack = RunTool({"unpack", "--private-key", ExampleKey("private-key.hex"),
                                           scratch / "Setup.eif", scratch / "plain.txt"});
        ASSERT_EQ(unpack.code, 0) << unpack.err;
        EXPECT_TRUE(Contains(ReadText(scratch / "plain.txt"), "Varore f\xFCr Sie \x80\n"));
        EXPECT_FALSE(Contains(ReadText(scratch / "plain.txt"), "\xEF\xBB\xBF"));
    }
    // A letter outside Windows-1252, with its line and column.
    WriteText(scratch / "cjk.txt",
              ExampleWith("Example Viewer Setup", "Example Viewer \xE4\xB8\xAD"));
    const EifpackRun run = RunTool({"pack", "--public-key", ExampleKey("public-key.hex"),
                                    scratch / "cjk.txt", scratch / "cjk.eif"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "cjk.txt:25:16: error: character U+4E2D")) << run.err;
    EXPECT_FALSE(FileExists(scratch / "cjk.eif"));
}

TEST(EifpackKeys, KeysAreNamedAndSwappedOnesRecognised) {
    ScratchFolder scratch;
    WriteText(scratch / "d.txt", ExampleDescription());
    const std::string eif = scratch / "Setup.eif";

    // Without --public-key the example key is used, and said so.
    EifpackRun run = RunTool({"pack", scratch / "d.txt", eif});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "no --public-key given; using the repository's example key " +
                                      ExampleKey("public-key.hex")))
        << run.err;
    // check without --private-key picks the matching example private key and names it in its
    // output.
    run = RunTool({"check", eif});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(
        Contains(run.out, "decrypted with the private key " + ExampleKey("private-key.hex")))
        << run.out;

    // Swapped keys are named as such.
    run = RunTool({"pack", "--public-key", ExampleKey("private-key.hex"), scratch / "d.txt",
                   scratch / "x.eif"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "holds a private key, but this command needs the public key"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "swapped")) << run.err;
    EXPECT_FALSE(FileExists(scratch / "x.eif"));
    // The reverse swap on check is named the same way.
    run = RunTool({"check", "--private-key", ExampleKey("public-key.hex"), eif});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "holds a public key, but this command needs the private key"))
        << run.err;

    // Another pair: the failed decryption names the key it tried.
    run = RunTool({"keygen", scratch / "mine.hex", scratch / "mine.pub"});
    ASSERT_EQ(run.code, 0) << run.err;
    // A valid private key from another pair fails to decrypt, and the message names the key file
    // that was tried.
    run = RunTool({"check", "--private-key", scratch / "mine.hex", eif});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "does not decrypt with the private key " + scratch / "mine.hex"))
        << run.err;
    WriteText(scratch / "junk.hex", "not a key");
    // A key file that is not hexadecimal at all gets its own message.
    run = RunTool({"check", "--private-key", scratch / "junk.hex", eif});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "holds something other than hexadecimal digits")) << run.err;
}

TEST(EifpackKeys, KeygenKeepsExistingKeysAndHidesThePrivateOne) {
    ScratchFolder scratch;
    const std::string privateKey = scratch / "private.hex";
    const std::string publicKey = scratch / "public.hex";
    ASSERT_EQ(RunTool({"keygen", privateKey, publicKey}).code, 0);
    struct stat info {};
    ASSERT_EQ(stat(privateKey.c_str(), &info), 0);
    // Only the owner may read and write the private key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string first = ReadText(privateKey);
    EXPECT_EQ(first.size(), 1263u);  // 1262 digits and a line feed

    // keygen refuses to replace an existing private key without --force. The second file is not
    // written either, and the old key keeps its bytes.
    EifpackRun run = RunTool({"keygen", privateKey, scratch / "other.hex"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, privateKey + " exists; keygen replaces a key only with --force"))
        << run.err;
    EXPECT_FALSE(FileExists(scratch / "other.hex"));
    EXPECT_EQ(ReadText(privateKey), first);

    // --force replaces the pair; a private key file left readable gets mode 0600 again.
    chmod(privateKey.c_str(), 0644);
    run = RunTool({"keygen", "--force", privateKey, publicKey});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(ReadText(privateKey), first);
    ASSERT_EQ(stat(privateKey.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The same path for both keys is a usage error, code 2.
    EXPECT_EQ(RunTool({"keygen", privateKey, privateKey}).code, 2);
}
