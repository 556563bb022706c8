#pragma once
// Whole-file writes on one background thread, in the order they were asked for. Each
// completion (the failure, or nothing) is posted back to the main thread and runs in a later
// frame. Destroying the writer finishes the queued writes first. Where no thread can be started
// (a WebAssembly build without threads) the write happens inside WriteAsync instead.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Error.hpp"

namespace mf {

class MainThreadQueue;

class AsyncFileWriter {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    explicit AsyncFileWriter(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    ~AsyncFileWriter();

    // `atomic` replaces the file as FileSystem::WriteAllBytesAtomic does.
    void WriteAsync(std::string path, std::string data, Completion onComplete, bool atomic = true);
    // Blocks until every queued write has ended (completions are still posted, not run).
    void Flush();
    size_t QueuedCount() const;

private:
    struct Job {
        std::string path, data;
        Completion onComplete;
        bool atomic;
    };
    void Run();
    void Perform(Job job);  // writes, then posts the completion

    MainThreadQueue& mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace mf
