#include "procedure/exit_codes.h"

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
        if (table[i].code < 300 && table[i].code != kExitAnotherInstallationRunning) {
            EXPECT_LT(table[i].code, 256) << table[i].meaning;
        }
    }
    EXPECT_EQ(ExitCodeOfLine(328), 328);
}

TEST(ExitCodes, OutcomeBecomesTheExitCode) {
    struct Case {
        ProcedureOutcome outcome;
        int exitCode;
    };
    auto outcome = [](size_t stop, size_t failure, bool awaited = false, unsigned long child = 0) {
        ProcedureOutcome o;
        o.stopLine = stop;
        o.firstFailureLine = failure;
        o.secondPhaseAwaited = awaited;
        o.secondPhaseExitCode = child;
        return o;
    };
    const Case cases[] = {
        {outcome(0, 0), 0},
        {outcome(328, 0), 328},
        {outcome(342, 342), 342},  // a stopped hand-over notes its line as both
        {outcome(0, 329), 329},    // installed without a program group
        {outcome(0, 345), 345},    // removed, a file left behind
        {outcome(0, 0, true, 0), 0},
        {outcome(0, 0, true, 347), 347},  // the awaited copy's own code
        {outcome(0, 0, true, kExitSecondPhaseLost), kExitSecondPhaseLost},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitCodeOf(c.outcome), c.exitCode)
            << c.outcome.stopLine << " " << c.outcome.firstFailureLine;
    }
    ProcedureOutcome aborted;
    aborted.abortedAtRunningCheck = true;
    aborted.stopLine = 320;
    EXPECT_EQ(ExitCodeOf(aborted), 320);
    // Another procedure of the application ran: nothing was done, whatever else is set.
    ProcedureOutcome locked = outcome(0, 0, true, 0);
    locked.otherProcedureRunning = true;
    EXPECT_EQ(ExitCodeOf(locked), 1618);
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
