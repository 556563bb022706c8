#pragma once
// Continuations for the main thread. Any thread may Post; the engine runs what was posted at the
// start of the next frame, in posting order. PostDelayed (main thread only) waits a number of
// seconds of unscaled time first, which is the virtual clock in headless runs, so simulated
// service latencies stay deterministic.
#include <atomic>
#include <functional>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace mf {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    void Post(Task task);
    void PostDelayed(double seconds, Task task);

    // Runs every task posted before this call and every delayed task due at `now`.
    void Drain(double now);
    size_t PendingCount() const;
    // Blocks until a task arrives from another thread or `timeoutSeconds` pass; for hosts that
    // are idle while background work finishes.
    void WaitForPost(double timeoutSeconds);

private:
    struct Delayed {
        double due;
        unsigned long long seq;
        Task task;
    };
    mutable std::mutex mutex_;
    std::condition_variable_any posted_;
    std::vector<Task> tasks_;
    std::vector<Delayed> delayed_;
    unsigned long long nextSeq_ = 0;
    static constexpr double NEVER = std::numeric_limits<double>::infinity();
    // Read by Drain before it takes the lock: how many tasks were posted and not yet drained,
    // and the earliest due time of the delayed tasks (NEVER without any).
    std::atomic<size_t> waiting_{0};
    std::atomic<double> firstDue_{NEVER};
    std::atomic<double> now_{0};
};

}  // namespace mf
