#include "bundle/second_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/files.h"

using namespace test_support;

namespace {

class SecondWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = Join(TempFolder(), L"second-writer-" + std::to_wstring(GetCurrentProcessId()));
        ASSERT_TRUE(CreateFolderTree(root_));
    }
    void TearDown() override { RemoveFolderTree(root_); }

    std::wstring At(int i) const { return Join(root_, L"file" + std::to_wstring(i)); }
    static std::string Content(int i) {
        return std::string(static_cast<size_t>(i * 997), 'a' + i % 26);
    }

    std::wstring root_;
};

}  // namespace

// As the extraction does: each file goes to the second writer when it is free, else the
// reader writes it; every file arrives whole, and some went each way.
TEST_F(SecondWriterTest, EachFileIsWrittenOnceByOneOfTheTwo) {
    SecondWriter writer;
    int handedOver = 0;
    const int count = 200;
    for (int i = 0; i < count; ++i) {
        const std::string content = Content(i);
        std::vector<unsigned char> bytes(content.begin(), content.end());
        if (writer.TryHandOver(At(i), bytes)) {
            ++handedOver;
        } else {
            ASSERT_TRUE(WriteNewFile(At(i), bytes.data(), bytes.size())) << i;
        }
    }
    EXPECT_TRUE(writer.Finish());
    EXPECT_GT(handedOver, 0);
    EXPECT_LT(handedOver, count);
    for (int i = 0; i < count; ++i) {
        std::string read;
        ASSERT_TRUE(ReadBytes(At(i), read)) << i;
        EXPECT_EQ(read, Content(i)) << i;
    }
}

// A file the second writer cannot make (its name is taken) shows in Finish, and the
// writer takes nothing after it: the reader writes the rest.
TEST_F(SecondWriterTest, AFailedWriteIsReportedAndTheWriterTakesNoMore) {
    ASSERT_TRUE(WriteBytes(At(0), "there before"));
    SecondWriter writer;
    std::vector<unsigned char> bytes{'n', 'e', 'w'};
    ASSERT_TRUE(writer.TryHandOver(At(0), bytes));
    bool tookMore = false;
    for (int attempt = 0; attempt < 100 && !tookMore; ++attempt) {
        Sleep(5);
        std::vector<unsigned char> more{'x'};
        tookMore = writer.TryHandOver(At(1), more);
    }
    EXPECT_FALSE(tookMore);
    EXPECT_FALSE(writer.Finish());
    std::string read;
    ASSERT_TRUE(ReadBytes(At(0), read));
    EXPECT_EQ(read, "there before");
    EXPECT_FALSE(PathExists(At(1)));
}
