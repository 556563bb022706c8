#pragma once
// The ad adapter over the ad-mediation SDK: starts the SDK with its key, derives the consent
// answer from the SDK's configuration, registers for the interstitial, rewarded and banner
// events of the configured ad units and forwards them to the ad manager's callbacks.
#include <memory>
#include <optional>
#include <string>

#include "ads/MaxSdkWrapperBase.hpp"
#include "platform/sdk/AdMediationSdk.hpp"

namespace Orbel {

class MaxSdkWrapper : public MaxSdkWrapperBase {
public:
    // Without a key, or without an SDK on this engine, no SDK call is ever made and the adapter
    // never becomes ready.
    MaxSdkWrapper(Callbacks callbacks, mf::AdMediationSdk* sdk, const std::string& sdkKey,
                  const std::string& interstitialUnitId, const std::string& rewardedUnitId,
                  const std::string& bannerUnitId);

    void Start() override;
    bool StartBanner() override;
    void HideBanner() override;
    bool SdkReady() override { return sdkInitialized; }
    std::optional<bool> NeedsGdprConsent() const override { return needsGdprConsent; }
    bool InterstitialReady() override;
    bool RewardedReady() override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void ShowMediationDebugger() override;

private:
    void InitializeInterstitial();
    void InitializeRewarded();
    void OnSdkInitialized(const mf::AdSdkConfiguration& configuration);
    // A handler for the SDK's lists that does nothing once this adapter is gone: the SDK lives
    // for the whole run, an adapter only as long as its ad manager.
    template <class... Args>
    auto Guarded(void (MaxSdkWrapper::*handler)(Args...));

    void OnBannerAdLoadedEvent(const std::string& unitId);
    void OnBannerAdClickedEvent(const std::string& unitId);
    void OnInterstitialLoadFailedEvent(const std::string& unitId, const mf::AdError& error);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& unitId, const mf::AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& unitId);
    void OnInterstitialClickedEvent(const std::string& unitId);
    void OnInterstitialHiddenEvent(const std::string& unitId);
    void OnRewardedAdLoadFailedEvent(const std::string& unitId, const mf::AdError& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& unitId, const mf::AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& unitId);
    void OnRewardedAdClickedEvent(const std::string& unitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& unitId, const mf::AdReward& reward);
    void OnRewardedAdHiddenEvent(const std::string& unitId);

    bool sdkInitialized = false;
    bool interstitialInitialized = false;
    bool rewardedInitialized = false;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string bannerUnitId;
    std::optional<bool> needsGdprConsent;
    mf::AdMediationSdk* sdk = nullptr;
    std::shared_ptr<MaxSdkWrapper*> alive;
};

}  // namespace Orbel
