#include "platform/core/MainThreadQueue.hpp"

#include <algorithm>
#include <chrono>

namespace mf {

void MainThreadQueue::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
}

void MainThreadQueue::PostDelayed(double seconds, Task task) {
    std::lock_guard lock(mutex_);
    delayed_.push_back(Delayed{now_ + std::max(0.0, seconds), nextSeq_++, std::move(task)});
}

void MainThreadQueue::Drain(double now) {
    std::vector<Task> run;
    {
        std::lock_guard lock(mutex_);
        now_ = now;
        run.swap(tasks_);
        std::vector<Delayed> due;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (auto& d : due) run.push_back(std::move(d.task));
    }
    for (auto& t : run) t();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + delayed_.size();
}

void MainThreadQueue::WaitForPost(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                     [this] { return !tasks_.empty(); });
}

}  // namespace mf
