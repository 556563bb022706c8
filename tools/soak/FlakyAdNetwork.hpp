#pragma once
// The house ad network with the failures a real mediation SDK shows now and then: a show that
// fails to display although an ad was loaded. Everything else passes straight through to the
// house network, whose own fill rate gives the failed loads. A failed display uses up the
// loaded ad, as a real SDK does, so the game has to load another before it can show again.
#include <memory>
#include <set>
#include <string>

#include "platform/sdk/AdMediationSdk.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"

namespace mf {
class Engine;
}

namespace soak {

class FlakyAdNetwork : public mf::AdMediationSdk {
public:
    FlakyAdNetwork(mf::Engine& engine, std::unique_ptr<mf::HouseAdNetwork> house, float displayFailure);

    mf::HouseAdNetwork& house() { return *house_; }
    int displayFailures() const { return displayFailures_; }

    void SetSdkKey(const std::string& sdkKey) override { house_->SetSdkKey(sdkKey); }
    void InitializeSdk() override { house_->InitializeSdk(); }
    void SetHasUserConsent(bool hasConsent) override { house_->SetHasUserConsent(hasConsent); }

    bool IsInterstitialReady(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override;
    void ShowInterstitial(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) override;
    void LoadRewardedAd(const std::string& unitId) override;
    void ShowRewardedAd(const std::string& unitId) override;

    void CreateBanner(const std::string& unitId, mf::BannerPosition position) override {
        house_->CreateBanner(unitId, position);
    }
    void SetBannerBackgroundColor(const std::string& unitId, mf::Color color) override {
        house_->SetBannerBackgroundColor(unitId, color);
    }
    void ShowBanner(const std::string& unitId) override { house_->ShowBanner(unitId); }
    void HideBanner(const std::string& unitId) override { house_->HideBanner(unitId); }
    void ShowMediationDebugger() override { house_->ShowMediationDebugger(); }

private:
    using Kind = mf::HouseAdNetwork::AdKind;
    void Forward(mf::FullscreenAdEvents& from, mf::FullscreenAdEvents& to);
    bool Ready(Kind kind, const std::string& unitId);
    void Load(Kind kind, const std::string& unitId);
    void Show(Kind kind, const std::string& unitId);
    mf::FullscreenAdEvents& EventsOf(Kind kind) { return kind == Kind::Rewarded ? events_.rewarded : events_.interstitial; }

    mf::Engine& engine_;
    std::unique_ptr<mf::HouseAdNetwork> house_;
    float displayFailure_;
    int displayFailures_ = 0;
    // Units whose loaded ad a failed display used up; the house network still holds it.
    std::set<std::pair<Kind, std::string>> spent_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace soak
