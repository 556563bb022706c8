#pragma once
// An ad-mediation SDK for tests: records every call in order, answers the ready queries from a
// table the test fills in, and delivers nothing by itself; the test raises events through
// events() (or Emit...) when it wants them to arrive.
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/AdMediationSdk.hpp"

namespace mf {

class FakeAdMediationSdk : public AdMediationSdk {
public:
    // "SetSdkKey", "InitializeSdk", "SetHasUserConsent true", "LoadInterstitial <unit>",
    // "ShowRewardedAd <unit>", "CreateBanner <unit> BottomCenter", ... in call order. The key
    // itself is not recorded.
    std::vector<std::string> calls;
    std::string sdkKey;
    // Unit ids whose ready query answers true.
    std::set<std::string> readyUnits;
    Color bannerColor;

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override { calls.push_back("InitializeSdk"); }
    void SetHasUserConsent(bool hasConsent) override;

    bool IsInterstitialReady(const std::string& unitId) override { return readyUnits.count(unitId) != 0; }
    void LoadInterstitial(const std::string& unitId) override { calls.push_back("LoadInterstitial " + unitId); }
    void ShowInterstitial(const std::string& unitId) override { calls.push_back("ShowInterstitial " + unitId); }
    bool IsRewardedAdReady(const std::string& unitId) override { return readyUnits.count(unitId) != 0; }
    void LoadRewardedAd(const std::string& unitId) override { calls.push_back("LoadRewardedAd " + unitId); }
    void ShowRewardedAd(const std::string& unitId) override { calls.push_back("ShowRewardedAd " + unitId); }

    void CreateBanner(const std::string& unitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& unitId, Color color) override;
    void ShowBanner(const std::string& unitId) override { calls.push_back("ShowBanner " + unitId); }
    void HideBanner(const std::string& unitId) override { calls.push_back("HideBanner " + unitId); }
    void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }

    void EmitInitialized(ConsentDialogState state) { events_.sdkInitialized.Invoke(AdSdkConfiguration{state}); }
    // Whether any call starting with `prefix` was made.
    bool Called(const std::string& prefix) const;
};

}  // namespace mf
