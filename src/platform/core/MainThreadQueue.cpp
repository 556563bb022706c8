/*
 * Collects tasks under a mutex and runs them in Drain, outside it. Drain takes out the posted
 * tasks and the delayed ones now due in one locked step, then calls them, posted ones first.
 * Atomic copies of the task count and the earliest due time let an idle frame return without
 * locking.
 */
#include "platform/core/MainThreadQueue.hpp"

#include <algorithm>
#include <chrono>

namespace mf {

void MainThreadQueue::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // Stored inside the lock, so it cannot cross with the zero that Drain writes when it
        // empties the list.
        waiting_.store(tasks_.size(), std::memory_order_release);
    }
    posted_.notify_all();
}

void MainThreadQueue::PostDelayed(double seconds, Task task) {
    std::lock_guard lock(mutex_);
    // The delay counts from the time given to the last Drain, not from a clock: after Drain(10.0),
    // a delay of 0.5 is due at 10.5.
    const double due = now_.load(std::memory_order_relaxed) + std::max(0.0, seconds);
    delayed_.push_back(Delayed{due, nextSeq_++, std::move(task)});
    if (due < firstDue_.load(std::memory_order_relaxed)) firstDue_.store(due, std::memory_order_relaxed);
}

void MainThreadQueue::Drain(double now) {
    // Stored before the early return, so that delays are measured from the current frame even when
    // there is nothing to run.
    now_.store(now, std::memory_order_relaxed);
    // Most frames nothing was posted and nothing delayed is due: no lock, no walk.
    if (waiting_.load(std::memory_order_acquire) == 0 && firstDue_.load(std::memory_order_relaxed) > now) return;
    std::vector<Task> run;
    {
        std::lock_guard lock(mutex_);
        run.swap(tasks_);
        waiting_.store(0, std::memory_order_relaxed);
        std::vector<Delayed> due;
        double firstDue = NEVER;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = delayed_.erase(it);
            } else {
                firstDue = std::min(firstDue, it->due);
                ++it;
            }
        }
        firstDue_.store(firstDue, std::memory_order_relaxed);
        // Erasing keeps insertion order, not due order, hence the sort; the sequence number
        // settles equal times.
        std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (auto& d : due) run.push_back(std::move(d.task));
    }
    // With the lock released, a task may post again without deadlock; what it posts waits for the
    // next Drain.
    for (auto& t : run) t();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + delayed_.size();
}

void MainThreadQueue::WaitForPost(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wakeups and returns at once if a task is already queued.
    // Delayed tasks do not end the wait.
    posted_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                     [this] { return !tasks_.empty(); });
}

}  // namespace mf
