// "eifpack check --package": the example package is clean; each broken copy is named
// with the file and, where there is one, the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "package_check.h"
#include "packer_fixture.h"

namespace {

// Returns the example description unchanged when `from` is missing, after EXPECT_NE has recorded
// the failure.
std::string ExampleWith(const std::string& from, const std::string& to) {
    std::string text = ReadText(ExampleFile("description.txt"));
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every check here decrypts with the example private key.
EifpackRun CheckPackageFolder(const std::string& folder) {
    return RunTool({"check", "--private-key", ExampleKey("private-key.hex"), "--package", folder});
}

}  // namespace

TEST(PackageCheck, ExamplePackageIsClean) {
    ScratchFolder scratch;
    const std::string package = scratch / "package";
    ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
    const EifpackRun run = CheckPackageFolder(package);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // The summary line counts errors and warnings for the package folder; a clean package has 0 of
    // each.
    EXPECT_TRUE(run.out.find(package + ": 0 error(s), 0 warning(s)") != std::string::npos)
        << run.out;
}

// Setup.sig is written last: before that, the check only reminds of it.
TEST(PackageCheck, PackageNotSignedYetIsAWarning) {
    ScratchFolder scratch;
    const std::string package = scratch / "package";
    ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
    // std::remove returns 0 only when the file was deleted.
    ASSERT_EQ(std::remove((package + "/Setup.sig").c_str()), 0);
    const EifpackRun run = CheckPackageFolder(package);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(package + "/Setup.eif:63: warning: \"Setup.sig\" is not in " + package +
                           " yet: sign the package last (eifpack sign-package)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(package + ": 0 error(s), 1 warning(s)"), std::string::npos) << run.out;
}

// A folder entry installs the folder's files: a subfolder in it would silently stay behind.
TEST(PackageCheck, SubfolderOfAFolderEntryIsAWarning) {
    ScratchFolder scratch;
    const std::string package = scratch / "package";
    ASSERT_TRUE(AssemblePackage(package, ReadText(ExampleFile("description.txt"))));
    std::filesystem::create_directory(package + "/Samples/More");
    WriteText(package + "/Samples/More/Sample 3.txt", "three");
    const EifpackRun run = CheckPackageFolder(package);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(package + "/Setup.eif:61: warning: the folder \"Samples\" holds "
                                     "\"More\", which the setup does not install"),
              std::string::npos)
        << run.out;
}

TEST(PackageCheck, BrokenCopiesAreNamed) {
    namespace fs = std::filesystem;
    // Each case packs its description into a fresh package, then damages it, and expects exit code
    // 1 with the finding in the standard output.
    struct BrokenCase {
        const char* what;
        std::string description;  // packed into the copy
        std::function<void(const std::string&)> damage;
        std::string finding;  // "FILE:LINE: error: ..." with FILE relative to the package
    };
    const std::string example = ReadText(ExampleFile("description.txt"));
    // Cases that are broken only in their description use this damage, which does nothing.
    const auto none = [](const std::string&) {};
    const BrokenCase cases[] = {
        {"a missing file", example,
         [](const std::string& p) { std::remove((p + "/ExampleViewer.exe").c_str()); },
         "Setup.eif:56: error: the file \"ExampleViewer.exe\" is not in"},
        {"a missing folder", example, [](const std::string& p) { fs::remove_all(p + "/Samples"); },
         "Setup.eif:61: error: the folder \"Samples\" is not in"},
        {"a folder written as a file", ExampleWith("Samples\\\n", "Samples\n"), none,
         "Setup.eif:61: error: the entry \"Samples\" is a folder"},
        {"a missing data file", example,
         [](const std::string& p) { std::remove((p + "/Example Notes.txt").c_str()); },
         "Setup.eif:67: error: the file \"Example Notes.txt\" is not in"},
        {"a screenshot that is no picture", example,
         [](const std::string& p) { WriteText(p + "/screenshot.bmp", "BM but nothing else"); },
         "screenshot.bmp: error: the setup cannot show this screenshot"},
        {"a cut bitmap", example,
         [](const std::string& p) {
             const std::string bytes = ReadText(p + "/screenshot.bmp");
             WriteText(p + "/screenshot.bmp", bytes.substr(0, bytes.size() / 2));
         },
         "screenshot.bmp: error: the setup cannot show this screenshot: the bitmap is cut short"},
        {"a missing screenshot", example,
         [](const std::string& p) { std::remove((p + "/screenshot.bmp").c_str()); },
         "Setup.eif:37: error: the screenshot \"screenshot.bmp\" is not in"},
        {"an unlisted language file", example,
         [](const std::string& p) {
             fs::copy_file(p + "/Text - English.csv", p + "/Text - French.csv");
         },
         "Setup.eif:55: error: \"Text - French.csv\" is not among the [Application files]"},
        {"a broken language file", example,
         [](const std::string& p) {
             std::string text = ReadText(p + "/Text - English.csv");
             text.replace(text.find("101;"), 4, "100;");
             WriteText(p + "/Text - English.csv", text);
         },
         "Text - English.csv:102: error: number 100 repeats or goes back"},
        {"a language file that differs from English", example,
         [](const std::string& p) {
             std::string text = ReadText(p + "/Text - English.csv");
             text.replace(text.find("\r\n5;"), 5, "\r\n5;Extra");
             WriteText(p + "/Text - German.csv", text);
         },
         "Text - German.csv:6: error: line 5 has a text here but none in the reference"},
        {"an uninstall entry without DisplayName",
         ExampleWith("REG_SZ:DisplayName=$Application title$\n", ""), none,
         "Setup.eif:70: error: the uninstall entry writes no DisplayName"},
        {"a registry root that is no root",
         ExampleWith("HKEY_CURRENT_USER\\Software\\Microsoft",
                     "HKEY_CURRENT_USERS\\Software\\Microsoft"),
         none, "Setup.eif:70: error: \"HKEY_CURRENT_USERS\" is not a registry root"},
    };
    // Each case has its own scratch folder, so one case's damage cannot reach another.
    for (const BrokenCase& c : cases) {
        ScratchFolder scratch;
        const std::string package = scratch / "package";
        ASSERT_TRUE(AssemblePackage(package, c.description)) << c.what;
        c.damage(package);
        const EifpackRun run = CheckPackageFolder(package);
        EXPECT_EQ(run.code, 1) << c.what << "\n" << run.out << run.err;
        // The finding is looked for with the package path in front, which shows that reported
        // paths are the package folder joined with the file name.
        EXPECT_NE(run.out.find(package + "/" + c.finding), std::string::npos) << c.what << "\n"
                                                                              << run.out << run.err;
    }
}

TEST(PackageCheck, PicturesTheSetupCanShow) {
    std::string why;
    EXPECT_TRUE(IsShowablePicture(ReadText(ExampleFile("screenshot.bmp")), why)) << why;
    // The JPEG start marker FF D8 FF and the GIF89a signature are accepted without looking
    // further.
    EXPECT_TRUE(IsShowablePicture("\xFF\xD8\xFF\xE0 jpeg", why));
    EXPECT_TRUE(IsShowablePicture("GIF89a....", why));
    // A PNG signature is refused, and `why` lists the three formats the setup can show.
    EXPECT_FALSE(IsShowablePicture("\x89PNG\r\n\x1A\n....", why));
    EXPECT_NE(why.find("no Windows bitmap (BMP), JPEG or GIF"), std::string::npos) << why;
    std::string bitmap = ReadText(ExampleFile("screenshot.bmp"));
    // Offset 14 of a BMP file is the size of its info header. 99 matches no known header, and the
    // message gives the value found.
    bitmap[14] = 99;  // header size
    EXPECT_FALSE(IsShowablePicture(bitmap, why));
    EXPECT_NE(why.find("unknown size (99)"), std::string::npos) << why;
}
