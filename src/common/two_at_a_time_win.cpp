/*
 * One atomic counter is shared by the caller's thread and a BackgroundCall, so each index goes to
 * exactly one thread, whichever takes it first.
 */
#include "common/two_at_a_time.h"

#include <atomic>
#include <optional>

#include "common/background_call.h"

bool ForEachTwoAtATime(std::size_t count,
                       const std::function<void(std::size_t index, bool onCallersThread)>& work) {
    std::atomic<std::size_t> next{0};
    const auto workTheRest = [&](bool onCallersThread) {
        for (std::size_t index = next++; index < count; index = next++)
            work(index, onCallersThread);
    };
    std::optional<BackgroundCall> other;
    if (count > 1) other.emplace([&] { workTheRest(false); });
    workTheRest(true);
    // With fewer than two items no thread is started and the result is true.
    return !other || other->Wait();
}
