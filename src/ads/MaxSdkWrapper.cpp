/*
 * Drives the mediation SDK in stages, each opened by the one before. The constructor hands over
 * the key, the SDK's initialized event records the consent answer and marks the adapter ready, and
 * Start then registers handlers for each format that has a unit id. Loads and shows reach the SDK
 * only for a format registered this way, and its events come back through handlers that call the
 * matching entry of the callback record. Start does not wait for the SDK: before the initialized
 * event it registers nothing, so the owner has to see SdkReady first.
 */
#include "ads/MaxSdkWrapper.hpp"

#include "platform/core/Log.hpp"

namespace Orbel {

using mf::Log;

namespace {

// Ad unit ids come from the keys file, which is kept out of logs: a line names a unit by its
// last four characters, as the mediation debugger does, and a short id not at all.
std::string MaskedUnitId(const std::string& unitId) {
    // At 12 characters, the shortest id whose ending is shown, eight characters still stay hidden.
    // The mask is four stars whatever the length, so a line does not give the length away.
    if (unitId.size() < 12) return "****";
    return "****" + unitId.substr(unitId.size() - 4);
}

}  // namespace

// Wraps a member function in a lambda that captures a weak pointer to the `alive` cell instead of
// `this`. The cell is released with the adapter, after which the lock fails and the event is
// dropped; a captured `this` would dangle in the SDK's lists.
template <class... Args>
auto MaxSdkWrapper::Guarded(void (MaxSdkWrapper::*handler)(Args...)) {
    std::weak_ptr<MaxSdkWrapper*> weak = alive;
    return [weak, handler](Args... args) {
        // The lock holds the cell that stores the pointer, not the adapter. It proves that the
        // adapter exists as the call begins and does not prolong its life.
        if (auto self = weak.lock()) ((*self)->*handler)(args...);
    };
}

MaxSdkWrapper::MaxSdkWrapper(Callbacks callbacks, mf::AdMediationSdk* sdk, const std::string& sdkKey,
                             const std::string& interstitialUnitId, const std::string& rewardedUnitId,
                             const std::string& bannerUnitId)
    : MaxSdkWrapperBase(std::move(callbacks)), alive(std::make_shared<MaxSdkWrapper*>(this)) {
    // Leaving here keeps `sdk` null and every initialized flag false. The other methods test those
    // flags before they touch `sdk`, which is what makes the null pointer harmless.
    if (sdkKey.empty()) return;
    if (!sdk) {
        Log::Warning("MaxSdkWrapper: no ad-mediation SDK on this engine; ads stay unavailable");
        return;
    }
    this->sdk = sdk;
    this->interstitialUnitId = interstitialUnitId;
    this->rewardedUnitId = rewardedUnitId;
    this->bannerUnitId = bannerUnitId;
    // The unit ids are stored and the handler registered before InitializeSdk, so an initialized
    // event raised from inside that call is not missed.
    sdk->events().sdkInitialized += Guarded(&MaxSdkWrapper::OnSdkInitialized);
    sdk->SetSdkKey(sdkKey);
    sdk->InitializeSdk();
}

void MaxSdkWrapper::OnSdkInitialized(const mf::AdSdkConfiguration& configuration) {
    Log::Info("MaxSdkBase.ConsentDialogState= " +
              std::string(mf::ConsentDialogStateName(configuration.consentDialogState)));
    switch (configuration.consentDialogState) {
        case mf::ConsentDialogState::Unknown: needsGdprConsent = std::nullopt; break;
        case mf::ConsentDialogState::Applies: needsGdprConsent = true; break;
        case mf::ConsentDialogState::DoesNotApply: needsGdprConsent = false; break;
    }
    // Set after the consent answer, so a caller that sees the SDK ready can read the answer too.
    // Ready with no answer means that the SDK reported Unknown.
    sdkInitialized = true;
}

void MaxSdkWrapper::Start() {
    // An unknown answer counts as false here, so consent is passed on only where it applies. It
    // goes out before the formats are registered, and so before this adapter can load an ad.
    if (needsGdprConsent.value_or(false)) {
        Log::Info("MaxSdk.SetHasUserConsent(true)");
        sdk->SetHasUserConsent(true);
    }
    InitializeInterstitial();
    InitializeRewarded();
}

// An empty unit id leaves the format switched off: it is never ready and its loads do nothing.
// Each run appends handlers, so Start belongs once per adapter; a second run would forward every
// event twice.
void MaxSdkWrapper::InitializeInterstitial() {
    if (!sdkInitialized || interstitialUnitId.empty()) return;
    auto& e = sdk->events().interstitial;
    e.loadFailed += Guarded(&MaxSdkWrapper::OnInterstitialLoadFailedEvent);
    e.displayFailed += Guarded(&MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent);
    e.displayed += Guarded(&MaxSdkWrapper::OnInterstitialDisplayedEvent);
    e.clicked += Guarded(&MaxSdkWrapper::OnInterstitialClickedEvent);
    e.hidden += Guarded(&MaxSdkWrapper::OnInterstitialHiddenEvent);
    interstitialInitialized = true;
}

void MaxSdkWrapper::InitializeRewarded() {
    if (!sdkInitialized || rewardedUnitId.empty()) return;
    auto& e = sdk->events().rewarded;
    e.loadFailed += Guarded(&MaxSdkWrapper::OnRewardedAdLoadFailedEvent);
    e.displayFailed += Guarded(&MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent);
    e.displayed += Guarded(&MaxSdkWrapper::OnRewardedAdDisplayedEvent);
    e.clicked += Guarded(&MaxSdkWrapper::OnRewardedAdClickedEvent);
    sdk->events().rewardedReceivedReward += Guarded(&MaxSdkWrapper::OnRewardedAdReceivedRewardEvent);
    e.hidden += Guarded(&MaxSdkWrapper::OnRewardedAdHiddenEvent);
    rewardedInitialized = true;
}

// --- queries and requests ----------------------------------------------------------------------

bool MaxSdkWrapper::InterstitialReady() {
    return interstitialInitialized && sdk->IsInterstitialReady(interstitialUnitId);
}

bool MaxSdkWrapper::RewardedReady() { return rewardedInitialized && sdk->IsRewardedAdReady(rewardedUnitId); }

void MaxSdkWrapper::LoadInterstitial() {
    // A load for a format that is switched off ends silently, with no load-failed callback.
    if (!interstitialInitialized) return;
    Log::Info("MaxSdk.LoadInterstitial");
    sdk->LoadInterstitial(interstitialUnitId);
}

void MaxSdkWrapper::LoadRewarded() {
    if (!rewardedInitialized) return;
    Log::Info("MaxSdk.LoadRewarded");
    sdk->LoadRewardedAd(rewardedUnitId);
}

// Asks for readiness again at the moment of showing. With no ad to show, the load-failed callback
// runs before this method returns, so the caller must have its own state in order before calling.
void MaxSdkWrapper::ShowInterstitial() {
    if (InterstitialReady()) {
        Log::Info("MaxSdk.ShowInterstitial");
        sdk->ShowInterstitial(interstitialUnitId);
    } else {
        Call(callbacks.OnInterstitialLoadFailed);
    }
}

void MaxSdkWrapper::ShowRewarded() {
    if (RewardedReady()) {
        Log::Info("MaxSdk.ShowRewarded");
        sdk->ShowRewardedAd(rewardedUnitId);
    } else {
        Call(callbacks.OnRewardedLoadFailed);
    }
}

bool MaxSdkWrapper::StartBanner() {
    if (!sdkInitialized || bannerUnitId.empty()) return false;
    // Registered before CreateBanner, so that a banner event raised during creation finds its
    // handler.
    sdk->events().bannerClicked += Guarded(&MaxSdkWrapper::OnBannerAdClickedEvent);
    sdk->events().bannerLoaded += Guarded(&MaxSdkWrapper::OnBannerAdLoadedEvent);
    sdk->CreateBanner(bannerUnitId, mf::BannerPosition::BottomCenter);
    sdk->SetBannerBackgroundColor(bannerUnitId, mf::Color::White());
    sdk->ShowBanner(bannerUnitId);
    return false;
}

void MaxSdkWrapper::HideBanner() {
    if (!sdkInitialized || bannerUnitId.empty()) return;
    sdk->HideBanner(bannerUnitId);
}

void MaxSdkWrapper::ShowMediationDebugger() {
    if (!sdkInitialized) return;
    sdk->ShowMediationDebugger();
}

// --- event forwarding --------------------------------------------------------------------------

void MaxSdkWrapper::OnBannerAdLoadedEvent(const std::string&) { Call(callbacks.OnBannerLoaded); }
void MaxSdkWrapper::OnBannerAdClickedEvent(const std::string&) { Call(callbacks.OnBannerClicked); }

// The forwarders drop the unit id and the error, so the manager learns only the format and the
// kind of event. This relies on one ad unit per format.
void MaxSdkWrapper::OnInterstitialLoadFailedEvent(const std::string&, const mf::AdError&) {
    Call(callbacks.OnInterstitialLoadFailed);
}
void MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent(const std::string&, const mf::AdError&) {
    Call(callbacks.OnInterstitialFailedToDisplay);
}
void MaxSdkWrapper::OnInterstitialDisplayedEvent(const std::string&) { Call(callbacks.OnInterstitialDisplayed); }
void MaxSdkWrapper::OnInterstitialClickedEvent(const std::string&) { Call(callbacks.OnInterstitialClicked); }
void MaxSdkWrapper::OnInterstitialHiddenEvent(const std::string& unitId) {
    Log::Info("OnInterstitialHiddenEvent: " + MaskedUnitId(unitId));
    Call(callbacks.OnInterstitialHidden);
}

void MaxSdkWrapper::OnRewardedAdLoadFailedEvent(const std::string&, const mf::AdError&) {
    Call(callbacks.OnRewardedLoadFailed);
}
void MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent(const std::string&, const mf::AdError&) {
    Call(callbacks.OnRewardedFailedToDisplay);
}
void MaxSdkWrapper::OnRewardedAdDisplayedEvent(const std::string&) { Call(callbacks.OnRewardedDisplayed); }
void MaxSdkWrapper::OnRewardedAdClickedEvent(const std::string&) { Call(callbacks.OnRewardedClicked); }
// The kind and amount of the reward are not passed on; the callback says only that one was earned.
void MaxSdkWrapper::OnRewardedAdReceivedRewardEvent(const std::string&, const mf::AdReward&) {
    Call(callbacks.OnRewardedReceivedReward);
}
void MaxSdkWrapper::OnRewardedAdHiddenEvent(const std::string&) { Call(callbacks.OnRewardedHidden); }

}  // namespace Orbel
