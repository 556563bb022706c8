#pragma once
// A simulated ad network that needs no SDK and no account: timers, random load times and a
// translucent red rectangle over the screen in place of the ad, with the same callbacks in the
// same order as the real adapter, so the ad manager runs unchanged on top of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ads/MaxSdkWrapperBase.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Vector2.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"

namespace mf {
class Engine;
}  // namespace mf

namespace Orbel {

class MaxSdkWrapperDummyClickHandler;

class MaxSdkWrapperDummy : public MaxSdkWrapperBase {
public:
    static constexpr int regionIdMain = 0;
    static constexpr int regionIdBanner = 1;

    // Offline at construction, the consent answer stays unknown for the adapter's life.
    MaxSdkWrapperDummy(Callbacks callbacks, mf::Transform& parentTransform, bool needsGdprConsent);
    ~MaxSdkWrapperDummy() override;

    void Start() override;
    bool StartBanner() override;
    void HideBanner() override;
    bool SdkReady() override;
    std::optional<bool> NeedsGdprConsent() const override { return needsGdprConsent; }
    bool InterstitialReady() override { return interstitialLoadState == LoadState::Ready; }
    bool RewardedReady() override { return rewardedLoadState == LoadState::Ready; }
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void Update() override;

    // A tap on the simulated ad (regionIdMain) or banner (regionIdBanner).
    void OnClick(int id);

    // The chances of a failed load, a failed display and a granted reward are 0, 0 and 1; trials
    // of the failure paths set others.
    void SetProbabilities(float loadFailure, float displayFailure, float rewardAccept);

    mf::Image* AdImage() const { return image.Get(); }
    mf::Image* BannerImage() const { return bannerImage.Get(); }

private:
    enum class LoadState : int32_t { None = 0, Loading = 1, Ready = 2 };
    static const char* LoadStateName(LoadState state);

    bool Draw(float probability);
    mf::Image* MakeImage(const char* name, mf::Vector2 anchorMin, mf::Vector2 anchorMax, mf::Vector2 pivot, int regionId);
    void StepLoad(LoadState& state, float& timer, float t, const std::function<void()>& onFailed, const char* loaded);

    mf::Ref<mf::Canvas> canvas;
    mf::Ref<mf::Image> image;
    mf::Ref<mf::Image> bannerImage;
    std::optional<bool> needsGdprConsent;
    mf::Ref<mf::SceneObject> parentTransform;
    mf::Engine& engine;
    LoadState interstitialLoadState = LoadState::None;
    LoadState rewardedLoadState = LoadState::None;
    float interstitialLoadTimer = 0;
    float rewardedLoadTimer = 0;
    bool interstitialRequested = false;
    bool rewardedRequested = false;
    float startTimer = 0;
    float endTimer = 0;
    bool sdkReady = false;
    float loadFailureProbability = 0.0f;
    float displayFailureProbability = 0.0f;
    float rewardAcceptProbability = 1.0f;
};

}  // namespace Orbel
