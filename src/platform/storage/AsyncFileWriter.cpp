/*
 * Queues whole-file writes for one worker thread and posts their results to the main thread. The
 * mutex guards the queue and the two state flags; `wake_` tells the worker of new work or
 * shutdown, and `idle_` tells Flush that a write has ended.
 */
#include "platform/storage/AsyncFileWriter.hpp"

#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/StdCompat.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

AsyncFileWriter::~AsyncFileWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AsyncFileWriter::WriteAsync(std::string path, std::string data, Completion onComplete, bool atomic) {
    if constexpr (!compat::kThreads) {
        // Without a second thread the file is written now; its completion still runs later.
        Perform(Job{std::move(path), std::move(data), std::move(onComplete), atomic});
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(path), std::move(data), std::move(onComplete), atomic});
        // The thread starts with the first write, so a writer that is never used has none to join.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void AsyncFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping counts only once the queue is empty, which is how destruction still finishes
        // queued writes.
        if (jobs_.empty()) {
            if (stopping_) return;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left the queue but is not yet on disk; this flag keeps Flush waiting and
        // QueuedCount counting it. The lock is released during the write so that callers can keep
        // queueing.
        busy_ = true;
        lock.unlock();
        Perform(std::move(job));
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void AsyncFileWriter::Perform(Job job) {
    std::optional<Error> err = job.atomic ? FileSystem::WriteAllBytesAtomic(job.path, job.data)
                                          : FileSystem::WriteAllBytes(job.path, job.data);
    if (job.onComplete) mainThread_.Post([cb = std::move(job.onComplete), err]() { cb(err); });
}

void AsyncFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

size_t AsyncFileWriter::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0);
}

}  // namespace mf
