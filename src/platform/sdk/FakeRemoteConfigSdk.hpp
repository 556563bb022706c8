#pragma once
// A remote-configuration SDK for tests: each fetch completes on the main thread after the
// scripted latency (or when the test releases it) with the scripted status and values; every
// call is counted.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/RemoteConfigSdk.hpp"

namespace mf {

class MainThreadQueue;

class FakeRemoteConfigSdk : public RemoteConfigSdk {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    explicit FakeRemoteConfigSdk(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    ~FakeRemoteConfigSdk() override { *alive_ = false; }

    // --- script ---
    LastFetchStatus nextStatus = LastFetchStatus::Success;
    Values nextValues;              // what a successful fetch brings
    std::set<std::string> failingKeys;  // GetString fails for these
    double latencySeconds = 0.3;
    bool holdFetch = false;         // completes only on CompleteFetch
    void CompleteFetch();

    // --- record ---
    std::vector<double> fetchMinimumCacheAges;
    int activateCalls = 0;
    mutable int keysCalls = 0;
    int CallCount() const {
        return static_cast<int>(fetchMinimumCacheAges.size()) + activateCalls + keysCalls + infoCalls_ + getCalls_;
    }

    void FetchAsync(double minimumCacheAgeSeconds, std::function<void()> onComplete) override;
    RemoteConfigFetchInfo Info() const override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    Result<std::string> GetString(const std::string& key) const override;

private:
    void Finish(const std::function<void()>& onComplete);

    MainThreadQueue& mainThread_;
    LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
    Values fetched_, active_;
    std::vector<std::function<void()>> held_;
    mutable int infoCalls_ = 0;
    mutable int getCalls_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mf
