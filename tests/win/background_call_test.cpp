#include "common/background_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

// The call waits (10 s at most) for the test to release it, so that a call run on the
// caller's own thread shows as never released instead of hanging the test.
UniqueHandle release;
std::atomic<DWORD> callThread{0};
std::atomic<bool> released{false};
std::atomic<bool> ended{false};

void WaitForRelease() {
    callThread = GetCurrentThreadId();
    released = WaitForSingleObject(release.get(), 10000) == WAIT_OBJECT_0;
    Sleep(50);  // still running when the test asks to wait for it
    ended = true;
}

void Reset() {
    release.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(release);
    callThread = 0;
    released = false;
    ended = false;
}

}  // namespace

TEST(BackgroundCall, RunsWhileTheCallerGoesOnAndWaitReturnsWhenItHasEnded) {
    Reset();
    BackgroundCall call(WaitForRelease);
    EXPECT_FALSE(ended);
    SetEvent(release.get());
    EXPECT_TRUE(call.Wait());
    EXPECT_TRUE(released);
    EXPECT_TRUE(ended);
    EXPECT_NE(callThread, GetCurrentThreadId());
    EXPECT_TRUE(call.Wait());  // once ended, at once
}

TEST(BackgroundCall, EndsWithTheCallWhenNotWaitedFor) {
    Reset();
    {
        BackgroundCall call(WaitForRelease);
        SetEvent(release.get());
    }
    EXPECT_TRUE(released);
    EXPECT_TRUE(ended);
}

TEST(BackgroundCall, AnExceptionEndsTheCallAndWaitTellsIt) {
    BackgroundCall call([] { throw std::bad_alloc(); });
    EXPECT_FALSE(call.Wait());
}
