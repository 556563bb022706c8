#pragma once
// The ad network as the ad manager sees it: a fixed set of requests and queries, and a record of
// thirteen callbacks through which the network reports back. The real mediation SDK and the
// simulated network are two implementations of it.
#include <functional>
#include <optional>

namespace Orbel {

class MaxSdkWrapperBase {
public:
    // Copied into every adapter; an entry that is empty is simply not called.
    struct Callbacks {
        std::function<void()> OnBannerLoaded;
        std::function<void()> OnBannerClicked;
        std::function<void()> OnInterstitialLoadFailed;
        std::function<void()> OnInterstitialFailedToDisplay;
        std::function<void()> OnInterstitialDisplayed;
        std::function<void()> OnInterstitialClicked;
        std::function<void()> OnInterstitialHidden;
        std::function<void()> OnRewardedLoadFailed;
        std::function<void()> OnRewardedFailedToDisplay;
        std::function<void()> OnRewardedDisplayed;
        std::function<void()> OnRewardedClicked;
        std::function<void()> OnRewardedReceivedReward;
        std::function<void()> OnRewardedHidden;
    };

    explicit MaxSdkWrapperBase(Callbacks callbacks) : callbacks(std::move(callbacks)) {}
    virtual ~MaxSdkWrapperBase() = default;
    MaxSdkWrapperBase(const MaxSdkWrapperBase&) = delete;
    MaxSdkWrapperBase& operator=(const MaxSdkWrapperBase&) = delete;

    virtual void Start() = 0;                  // begin ad operation once the SDK is ready
    virtual bool StartBanner() = 0;            // create and show the banner; callers ignore the result
    virtual void HideBanner() = 0;
    virtual bool SdkReady() = 0;               // not const: the simulated network draws for it
    virtual std::optional<bool> NeedsGdprConsent() const = 0;  // none while unknown
    virtual bool InterstitialReady() = 0;
    virtual bool RewardedReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;
    virtual void Update() {}                   // per-frame tick from the ad manager
    virtual void ShowMediationDebugger() {}

protected:
    static void Call(const std::function<void()>& callback) {
        if (callback) callback();
    }

    Callbacks callbacks;
};

}  // namespace Orbel
