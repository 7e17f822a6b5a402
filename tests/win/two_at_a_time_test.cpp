#include "common/two_at_a_time.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "common/win_handles.h"

// Each index exactly once, whatever the count; the flag tells the caller's thread from the
// other one, and both take part in a long run.
TEST(ForEachTwoAtATime, CallsEachIndexOnceAndTellsTheCallersThread) {
    const DWORD caller = GetCurrentThreadId();
    for (const std::size_t count : {0u, 1u, 2u, 3u, 500u}) {
        std::vector<std::atomic<int>> calls(count);
        std::atomic<int> flaggedWrongly{0};
        std::atomic<int> onOther{0};
        EXPECT_TRUE(ForEachTwoAtATime(count, [&](std::size_t i, bool onCallersThread) {
            ++calls[i];
            if (onCallersThread != (GetCurrentThreadId() == caller)) ++flaggedWrongly;
            if (!onCallersThread) ++onOther;
            Sleep(count == 500 && i % 50 == 0 ? 5 : 0);  // gives the other thread its turn
        }));
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i], 1) << count << " " << i;
        EXPECT_EQ(flaggedWrongly, 0) << count;
        if (count < 2) {
            EXPECT_EQ(onOther, 0) << count;  // no thread for a single item
        } else if (count == 500) {
            EXPECT_GT(onOther, 0);
        }
    }
}

// The other thread's first item throws; the caller does all the rest, and learns it.
TEST(ForEachTwoAtATime, AnExceptionOnTheOtherThreadIsReported) {
    const UniqueHandle thrown(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(thrown);
    std::atomic<int> done{0};
    EXPECT_FALSE(ForEachTwoAtATime(200, [&](std::size_t, bool onCallersThread) {
        if (!onCallersThread) {
            SetEvent(thrown.get());
            throw std::bad_alloc();
        }
        WaitForSingleObject(thrown.get(), 10000);
        ++done;
    }));
    EXPECT_EQ(done, 199);
}
