/*
 * Runs a second thread that writes at most one handed-over file at a time. TryHandOver swaps the
 * caller's path and buffer into the writer under an SRW lock and wakes the thread.
 * WriteHandedFiles writes outside the lock, and holding_ blocks further hand-overs meanwhile.
 * Finish sets ending_, joins the thread and reports any failed write, and a failure stays set for
 * good.
 */
#include "bundle/second_writer.h"

#include <utility>

#include "common/file_write.h"

namespace {

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

}  // namespace

UniqueHandle CreateNewFile(const std::wstring& path) {
    return MakeFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteNewFile(const std::wstring& path, const unsigned char* data, size_t size) {
    const UniqueHandle file = CreateNewFile(path);
    return file && WriteAllBytes(file.get(), data, size);
}

// The thread may start before ending_ is set below. That is harmless, because it only waits until
// something is handed over or ending_ is set.
SecondWriter::SecondWriter() {
    thread_.emplace([this] { WriteHandedFiles(); }, BackgroundCall::WithoutThread::Skip);
    // Without a thread of its own it is always busy: the reader writes every file.
    if (!thread_->HasThread()) ending_ = true;
}

bool SecondWriter::TryHandOver(const std::wstring& path, std::vector<unsigned char>& bytes) {
    std::wstring handedPath = path;  // copied before the lock: a copy may throw
    {
        const ExclusiveLock locked(lock_);
        if (holding_ || ending_ || failed_) return false;
        path_.swap(handedPath);
        // The buffer swap returns the writer's cleared buffer to the caller, so its capacity can
        // be reused for the next file.
        bytes_.swap(bytes);
        holding_ = true;
    }
    WakeAllConditionVariable(&changed_);
    return true;
}

bool SecondWriter::Finish() {
    {
        const ExclusiveLock locked(lock_);
        ending_ = true;
    }
    WakeAllConditionVariable(&changed_);
    // Wait returns at once on a second call, so the destructor's call after an explicit Finish
    // does no harm. failed_ is read only after the thread has ended.
    const bool returned = !thread_ || thread_->Wait();
    return returned && !failed_;
}

void SecondWriter::WriteHandedFiles() {
    for (;;) {
        {
            const ExclusiveLock locked(lock_);
            while (!holding_ && !ending_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
            // Returns only when nothing is in hand. A file handed over just before ending_ is set
            // is still written on the loop's next pass.
            if (!holding_) return;  // ending, nothing in hand
        }
        // The file in hand is this thread's until holding_ is cleared.
        const bool written = WriteNewFile(path_, bytes_.data(), bytes_.size());
        const ExclusiveLock locked(lock_);
        if (!written) failed_ = true;
        bytes_.clear();
        holding_ = false;
    }
}
