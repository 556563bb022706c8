#pragma once
// An ad adapter that tests drive by hand: answers from fields, counts every request, and emits
// any callback of the manager's record on demand.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdAnalyticsSink.hpp"
#include "ads/MaxSdkWrapperBase.hpp"

namespace adtest {

using Callbacks = Orbel::MaxSdkWrapperBase::Callbacks;
using Callback = std::function<void()> Callbacks::*;

class ScriptedAdapter : public Orbel::MaxSdkWrapperBase {
public:
    using MaxSdkWrapperBase::MaxSdkWrapperBase;

    bool sdkReady = true;
    std::optional<bool> consent;
    bool interstitialReady = true;
    bool rewardedReady = true;
    // Run inside LoadInterstitial/LoadRewarded when set (for instance, to post a failure).
    std::function<void()> onLoadInterstitial;
    std::function<void()> onLoadRewarded;

    int starts = 0, bannerStarts = 0, bannerHides = 0, debuggerShows = 0, updates = 0;
    int interstitialLoads = 0, rewardedLoads = 0, interstitialShows = 0, rewardedShows = 0;
    int rewardedReadyQueries = 0;

    void Emit(Callback which) const {
        if (callbacks.*which) (callbacks.*which)();
    }

    void Start() override { ++starts; }
    bool StartBanner() override { return ++bannerStarts, true; }
    void HideBanner() override { ++bannerHides; }
    bool SdkReady() override { return sdkReady; }
    std::optional<bool> NeedsGdprConsent() const override { return consent; }
    bool InterstitialReady() override { return interstitialReady; }
    bool RewardedReady() override { return ++rewardedReadyQueries, rewardedReady; }
    void LoadInterstitial() override {
        ++interstitialLoads;
        if (onLoadInterstitial) onLoadInterstitial();
    }
    void LoadRewarded() override {
        ++rewardedLoads;
        if (onLoadRewarded) onLoadRewarded();
    }
    void ShowInterstitial() override { ++interstitialShows; }
    void ShowRewarded() override { ++rewardedShows; }
    void Update() override { ++updates; }
    void ShowMediationDebugger() override { ++debuggerShows; }
};

// Keeps the error events the manager sends.
class RecordingSink : public Orbel::AdAnalyticsSink {
public:
    explicit RecordingSink(std::vector<std::string>& out) : out_(out) {}
    void AddErrorEvent(const std::string& message) override { out_.push_back(message); }

private:
    std::vector<std::string>& out_;
};

}  // namespace adtest
