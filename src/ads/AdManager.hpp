#pragma once
// The one object through which the game asks for advertisements. It owns the ad network adapter,
// turns the adapter's loose stream of events into a strict state machine with one show in
// flight, keeps an interstitial and a rewarded ad loaded with delayed retries, shows and hides
// the banner, reports anomalies as analytics error events and connects attribution.
//
// Every ShowInterstitial/ShowRewarded request gets at most one onEnd: at once when it is refused,
// otherwise when its show closes, fails to display or is abandoned through OnTimeout.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdAnalyticsSink.hpp"
#include "ads/MaxSdkWrapperBase.hpp"

namespace mf {
class Engine;
class Transform;
}  // namespace mf

namespace Orbel {

class FirebaseWrapper;

class AdManager {
public:
    enum class StateType : int32_t {
        NotInitialized = 0,
        Initializing = 1,
        Idle = 2,
        WaitingInterstitial = 3,
        PlayingInterstitial = 4,
        WaitingRewarded = 5,
        PlayingRewarded = 6,
    };
    enum class AdType : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };
    enum class ErrorType : int32_t {
        None = 0,
        NotInitiailized = 1,
        SdkNotReady = 2,
        NotStarted = 3,
        AlreadyPlaying = 4,
        NotLoaded = 5,
        InterstitialLoadFailed = 6,
        RewardedLoadFailed = 7,
        InterstitialDisplayFailed = 8,
        RewardedDisplayFailed = 9,
        Skipped = 10,
        Timeout = 11,
        Unknown = 12,
    };

    using BeginCallback = std::function<void()>;
    using EndCallback = std::function<void(ErrorType)>;
    using ClickCallback = std::function<void(AdType)>;
    // Builds an adapter around the manager's callback record (InitializeWith).
    using AdapterFactory =
        std::function<std::unique_ptr<MaxSdkWrapperBase>(const MaxSdkWrapperBase::Callbacks&)>;

    static constexpr float rewardedReadyFetchInterval = 1.0f;

    // Error events go to `firebase` when it is given; the engine supplies the frame time, the
    // internet reachability and the SDKs of this run.
    AdManager(mf::Engine& engine, FirebaseWrapper* firebase);
    AdManager(mf::Engine& engine, std::unique_ptr<AdAnalyticsSink> firebase);
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // The adapter over the engine's ad-mediation SDK.
    void Initialize(const std::string& maxSdkKey, const std::string& maxInterstitialUnitId,
                    const std::string& maxRewardedUnitId, const std::string& maxBannerUnitId,
                    const std::string& tenjinApiKey);
    // The simulated network, drawn under `parentTransform`; attribution stays unconfigured.
    void InitializeDummy(mf::Transform& parentTransform, bool needsGdprConsent);
    // Any other adapter (a scripted one in tests), built around this manager's callbacks.
    void InitializeWith(const AdapterFactory& makeAdapter, const std::string& tenjinApiKey = {});

    void SetClickCallback(ClickCallback callback) { onClick = std::move(callback); }
    void SetBannerLoadedCallback(std::function<void()> callback) { onBannerLoaded = std::move(callback); }

    ErrorType Start(int loadExponentialSteps);
    ErrorType ShowInterstitial(BeginCallback onBegin, EndCallback onEnd);
    ErrorType ShowRewarded(BeginCallback onBegin, EndCallback onEnd);
    ErrorType StartBanner();
    ErrorType HideBanner();
    ErrorType ShowMediationDebugger();

    // A rewarded ad can be shown now; the adapter is asked at most once a second, and only in Idle.
    bool RewardedReady();
    bool SdkReady() const;
    std::optional<bool> NeedsGdprConsent() const;

    void Update();
    void OnTimeout();
    void OnApplicationResume() { ConnectTenjin(); }
    bool SendTenjinCustomEvent(const std::string& name);
    void DelayLoadInterstitial(float seconds) { interstitialDelayedLoadTimer = seconds; }
    void DelayLoadRewarded(float seconds) { rewardedDelayedLoadTimer = seconds; }

    StateType State() const { return state; }
    ErrorType LastError() const { return lastError; }
    bool HasAdapter() const { return maxSdkWrapper != nullptr; }

    static std::string StateName(StateType state);
    static std::string ErrorName(ErrorType error);
    static int CeilToLog10(int x);

private:
    void BindCallbacks();
    void LoadInterstitial();
    void LoadRewarded();
    void TrySendLoadFail(const std::string& functionName);
    void SendError(const std::string& message);
    void ConnectTenjin();
    void Report(const char* what);
    float RetryDelay(int failCount) const;
    bool InternetReachable() const;
    bool Started() const;
    ErrorType Refuse(const char* where, ErrorType error, const EndCallback& onEnd);
    // Ends the show in flight: clears both callbacks before calling onEnd, so that an onEnd
    // that asks for the next ad keeps that request's callbacks.
    void EndShow(ErrorType outcome);

    void OnBannerLoaded();
    void OnBannerClicked();
    void OnInterstitialLoadFailed();
    void OnInterstitialFailedToDisplay();
    void OnInterstitialDisplayed();
    void OnInterstitialClicked();
    void OnInterstitialHidden();
    void OnRewardedLoadFailed();
    void OnRewardedFailedToDisplay();
    void OnRewardedDisplayed();
    void OnRewardedClicked();
    void OnRewardedReceivedReward();
    void OnRewardedHidden();

    mf::Engine& engine;
    StateType state = StateType::NotInitialized;
    ErrorType lastError = ErrorType::None;
    MaxSdkWrapperBase::Callbacks callbacks;
    std::unique_ptr<MaxSdkWrapperBase> maxSdkWrapper;
    std::string tenjinApiKey;
    float interstitialDelayedLoadTimer = std::numeric_limits<float>::max();
    float rewardedDelayedLoadTimer = std::numeric_limits<float>::max();
    bool rewardedReadyCached = false;
    float rewardedReadyFetchTimer = 0;
    std::unique_ptr<AdAnalyticsSink> firebase;
    BeginCallback onBegin;
    EndCallback onEnd;
    ClickCallback onClick;
    std::function<void()> onBannerLoaded;
    bool bannerVisible = false;
    bool lastRewardedReceived = false;
    int32_t timeoutCount = 0;
    int32_t rewardedLoadFailCount = 0;
    int32_t interstitialLoadFailCount = 0;
    int32_t lastSendCeiledLoadFail = -1;
    int32_t loadExponentialSteps = 0;
    bool onClickFired = false;
};

}  // namespace Orbel
