#include "app/exit_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

TEST(ExitCodes, TableIsAscendingUniqueAndOnlySuccessIsZero) {
    size_t count = 0;
    const ExitCodeRow* table = ExitCodeTable(count);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(table[0].code, kExitSuccess);
    for (size_t i = 1; i < count; ++i) {
        EXPECT_LT(table[i - 1].code, table[i].code) << table[i].meaning;
        EXPECT_NE(table[i].code, 0) << table[i].meaning;
        // The codes of the program's own stay clear of the language lines.
        if (table[i].code < 300) {
            EXPECT_LT(table[i].code, 256) << table[i].meaning;
        }
    }
    EXPECT_EQ(ExitCodeOfLine(328), 328);
}

// The administrators' table in the README lists exactly the codes the program has.
TEST(ExitCodes, ReadmeTableListsEveryCode) {
    std::ifstream readme(SETUP_SOURCE_FOLDER "README.md");
    ASSERT_TRUE(readme) << "README.md not found";
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const size_t section = all.find("## Exit codes");
    ASSERT_NE(section, std::string::npos);
    const size_t sectionEnd = all.find("\n## ", section + 1);
    const std::string table = all.substr(section, sectionEnd - section);

    std::set<int> documented;
    const std::regex row(R"(\n\| *([0-9]+) *\|)");
    for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
        documented.insert(std::stoi((*it)[1].str()));
    }
    std::set<int> codes;
    size_t count = 0;
    const ExitCodeRow* rows = ExitCodeTable(count);
    for (size_t i = 0; i < count; ++i) codes.insert(rows[i].code);
    EXPECT_EQ(documented, codes);
}
