/*
 * A fetch ends in Finish, which takes over the scripted status and, on success, the scripted
 * values as fetched. Activate then copies fetched to active. Keys and GetString read the active
 * set, so new values stay invisible until Activate runs.
 */
#include "platform/sdk/FakeRemoteConfigSdk.hpp"

#include "platform/core/MainThreadQueue.hpp"

namespace mf {

void FakeRemoteConfigSdk::FetchAsync(double minimumCacheAgeSeconds, std::function<void()> onComplete) {
    fetchMinimumCacheAges.push_back(minimumCacheAgeSeconds);
    if (holdFetch) {
        held_.push_back(std::move(onComplete));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    mainThread_.PostDelayed(latencySeconds, [this, alive, onComplete = std::move(onComplete)] {
        if (auto a = alive.lock(); a && *a) Finish(onComplete);
    });
}

void FakeRemoteConfigSdk::CompleteFetch() {
    // Moved out first, so a fetch held later waits for the next call.
    auto held = std::move(held_);
    held_.clear();
    std::weak_ptr<bool> alive = alive_;
    for (auto& onComplete : held)
        mainThread_.Post([this, alive, onComplete = std::move(onComplete)] {
            if (auto a = alive.lock(); a && *a) Finish(onComplete);
        });
}

void FakeRemoteConfigSdk::Finish(const std::function<void()>& onComplete) {
    // The script is read at completion, not at FetchAsync, so changes made during the latency
    // still count. A failed fetch keeps the values fetched before.
    status_ = nextStatus;
    if (status_ == LastFetchStatus::Success) fetched_ = nextValues;
    if (onComplete) onComplete();
}

RemoteConfigFetchInfo FakeRemoteConfigSdk::Info() const {
    ++infoCalls_;
    return RemoteConfigFetchInfo{status_, 0};
}

bool FakeRemoteConfigSdk::Activate() {
    ++activateCalls;
    // Compares ordered pairs: the same entries in another order count as a change.
    bool changed = active_ != fetched_;
    active_ = fetched_;
    return changed;
}

std::vector<std::string> FakeRemoteConfigSdk::Keys() const {
    ++keysCalls;
    std::vector<std::string> keys;
    for (const auto& [key, value] : active_) keys.push_back(key);
    return keys;
}

Result<std::string> FakeRemoteConfigSdk::GetString(const std::string& key) const {
    ++getCalls_;
    if (failingKeys.count(key)) return Error{"InvalidOperationException", "cannot read the value of " + key};
    for (const auto& [k, value] : active_)
        if (k == key) return value;
    return Error{"KeyNotFoundException", "no remote value for " + key};
}

}  // namespace mf
