#pragma once
// The ad-mediation SDK as the game's ad adapter uses it: a key and an initialisation, the user's
// consent flag, interstitial and rewarded ads per ad unit id, one banner per unit id and the
// mediation debugger. Implementations: the house network the game ships with, and a fake that
// tests script.
#include <string>

#include "platform/core/Color.hpp"
#include "platform/sdk/AdMediationEvents.hpp"

namespace mf {

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    AdMediationEvents& events() { return events_; }

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // events().sdkInitialized follows in a later frame (never for an empty key).
    virtual void InitializeSdk() = 0;
    virtual void SetHasUserConsent(bool hasConsent) = 0;

    virtual bool IsInterstitialReady(const std::string& unitId) = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual void ShowInterstitial(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) = 0;
    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual void ShowRewardedAd(const std::string& unitId) = 0;

    virtual void CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, Color color) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;

    virtual void ShowMediationDebugger() = 0;

protected:
    AdMediationEvents events_;
};

}  // namespace mf
