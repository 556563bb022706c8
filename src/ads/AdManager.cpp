/*
 * Runs interstitial, rewarded and banner ads through one adapter, as a state machine that holds
 * one full-screen show at a time. An Initialize variant creates the adapter, Start requests the
 * first loads and enters Idle, and a show normally goes from Idle through Waiting and Playing back
 * to Idle as adapter callbacks arrive. The begin and end callbacks of an accepted show wait in
 * shared fields until OnInterstitialDisplayed, OnRewardedDisplayed or EndShow takes them out.
 * Update has to run each frame, because it counts down the retry timers. Errors reach the log and,
 * if there is one, the analytics sink.
 */
#include "ads/AdManager.hpp"

#include <algorithm>
#include <cmath>

#include "ads/FirebaseAdAnalyticsSink.hpp"
#include "ads/MaxSdkWrapper.hpp"
#include "ads/MaxSdkWrapperDummy.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/AttributionService.hpp"

namespace Orbel {

using mf::Log;

// A null wrapper becomes an empty sink, with which SendError only logs.
AdManager::AdManager(mf::Engine& engine, FirebaseWrapper* firebase)
    : AdManager(engine, firebase ? std::make_unique<FirebaseAdAnalyticsSink>(*firebase)
                                 : std::unique_ptr<AdAnalyticsSink>()) {}

AdManager::AdManager(mf::Engine& engine, std::unique_ptr<AdAnalyticsSink> firebase)
    : engine(engine), firebase(std::move(firebase)) {
    BindCallbacks();
}

AdManager::~AdManager() = default;

// The lambdas capture this, so the manager must stay at its address for as long as an adapter can
// call them.
void AdManager::BindCallbacks() {
    callbacks.OnBannerLoaded = [this] { OnBannerLoaded(); };
    callbacks.OnBannerClicked = [this] { OnBannerClicked(); };
    callbacks.OnInterstitialLoadFailed = [this] { OnInterstitialLoadFailed(); };
    callbacks.OnInterstitialFailedToDisplay = [this] { OnInterstitialFailedToDisplay(); };
    callbacks.OnInterstitialDisplayed = [this] { OnInterstitialDisplayed(); };
    callbacks.OnInterstitialClicked = [this] { OnInterstitialClicked(); };
    callbacks.OnInterstitialHidden = [this] { OnInterstitialHidden(); };
    callbacks.OnRewardedLoadFailed = [this] { OnRewardedLoadFailed(); };
    callbacks.OnRewardedFailedToDisplay = [this] { OnRewardedFailedToDisplay(); };
    callbacks.OnRewardedDisplayed = [this] { OnRewardedDisplayed(); };
    callbacks.OnRewardedClicked = [this] { OnRewardedClicked(); };
    callbacks.OnRewardedReceivedReward = [this] { OnRewardedReceivedReward(); };
    callbacks.OnRewardedHidden = [this] { OnRewardedHidden(); };
}

// --- set-up ------------------------------------------------------------------------------------

void AdManager::Initialize(const std::string& maxSdkKey, const std::string& maxInterstitialUnitId,
                           const std::string& maxRewardedUnitId, const std::string& maxBannerUnitId,
                           const std::string& tenjinApiKey) {
    maxSdkWrapper = std::make_unique<MaxSdkWrapper>(callbacks, mf::AdMediationService::Find(engine), maxSdkKey,
                                                    maxInterstitialUnitId, maxRewardedUnitId, maxBannerUnitId);
    this->tenjinApiKey = tenjinApiKey;
    // Only the adapter exists at this point. Shows and banner calls are refused until Start has
    // found the SDK ready and moved the state to Idle.
    state = StateType::Initializing;
}

// Takes no attribution key and leaves tenjinApiKey as it is; while that is empty, ConnectTenjin
// does nothing.
void AdManager::InitializeDummy(mf::Transform& parentTransform, bool needsGdprConsent) {
    maxSdkWrapper = std::make_unique<MaxSdkWrapperDummy>(callbacks, parentTransform, needsGdprConsent);
    state = StateType::Initializing;
}

// Lets the caller supply the adapter. The factory receives the bound callbacks, through which the
// adapter reports its events.
void AdManager::InitializeWith(const AdapterFactory& makeAdapter, const std::string& tenjinApiKey) {
    maxSdkWrapper = makeAdapter(callbacks);
    this->tenjinApiKey = tenjinApiKey;
    state = StateType::Initializing;
}

// Can be called again after SdkNotReady, since the state stays Initializing until the adapter is
// ready. Once started, a further call only replaces the retry step limit and returns None.
AdManager::ErrorType AdManager::Start(int loadExponentialSteps) {
    this->loadExponentialSteps = loadExponentialSteps;
    ErrorType error = ErrorType::None;
    if (state == StateType::NotInitialized) {
        error = ErrorType::NotInitiailized;
    } else if (state == StateType::Initializing) {
        if (!maxSdkWrapper || !maxSdkWrapper->SdkReady()) {
            error = ErrorType::SdkNotReady;
        } else {
            // Attribution is connected before the adapter starts, and the adapter is started
            // before the first loads are requested from it.
            ConnectTenjin();
            maxSdkWrapper->Start();
            LoadInterstitial();
            LoadRewarded();
            state = StateType::Idle;
        }
    }
    if (error != ErrorType::None) {
        lastError = error;
        Log::Error("AdManager.Start: " + ErrorName(error));
    }
    return error;
}

// --- shows -------------------------------------------------------------------------------------

bool AdManager::Started() const {
    return state != StateType::NotInitialized && state != StateType::Initializing;
}

static bool Busy(AdManager::StateType s) {
    using S = AdManager::StateType;
    return s == S::WaitingInterstitial || s == S::PlayingInterstitial || s == S::WaitingRewarded ||
           s == S::PlayingRewarded;
}

// Common exit of a refused show: the error goes to lastError, the log, the end callback and the
// caller. The end callback therefore runs before the show method returns, and the begin callback
// never runs.
AdManager::ErrorType AdManager::Refuse(const char* where, ErrorType error, const EndCallback& end) {
    lastError = error;
    Log::Error(std::string(where) + ErrorName(error));
    if (end) end(error);
    return error;
}

AdManager::ErrorType AdManager::ShowInterstitial(BeginCallback begin, EndCallback end) {
    const char* where = "AdManager.ShowInterstitial: ";
    // The busy test comes first, so that a second request during a show gets AlreadyPlaying and
    // leaves the running show's callbacks untouched.
    if (Busy(state)) {
        SendError("ShowInterstitial busy. state=" + StateName(state));
        return Refuse(where, ErrorType::AlreadyPlaying, end);
    }
    if (!Started()) return Refuse(where, ErrorType::NotInitiailized, end);
    // Busy and unstarted states are already ruled out, so only a value that StateName has no name
    // for ends here.
    if (state != StateType::Idle) return Refuse(where, ErrorType::Unknown, end);
    if (!maxSdkWrapper->InterstitialReady()) {
        // The refusal is logged each time, but the analytics report is limited to one per failure
        // bucket.
        TrySendLoadFail("ShowInterstitial");
        return Refuse(where, ErrorType::NotLoaded, end);
    }
    // State and callbacks are set before the adapter is called, so that an adapter reporting from
    // inside ShowInterstitial already finds the show waiting.
    state = StateType::WaitingInterstitial;
    onBegin = std::move(begin);
    onEnd = std::move(end);
    onClickFired = false;
    // A show that gets this far had a loaded ad, so the count, and with it the retry delay, starts
    // over.
    interstitialLoadFailCount = 0;
    maxSdkWrapper->ShowInterstitial();
    return ErrorType::None;
}

AdManager::ErrorType AdManager::ShowRewarded(BeginCallback begin, EndCallback end) {
    const char* where = "AdManager.ShowRewarded: ";
    if (Busy(state)) {
        SendError("ShowRewarded busy. state=" + StateName(state));
        return Refuse(where, ErrorType::AlreadyPlaying, end);
    }
    if (!Started()) return Refuse(where, ErrorType::NotInitiailized, end);
    if (state != StateType::Idle) return Refuse(where, ErrorType::Unknown, end);
    if (!maxSdkWrapper->RewardedReady()) {
        TrySendLoadFail("ShowRewarded");
        return Refuse(where, ErrorType::NotLoaded, end);
    }
    state = StateType::WaitingRewarded;
    onBegin = std::move(begin);
    onEnd = std::move(end);
    onClickFired = false;
    // Cleared for each show, otherwise a reward from the previous one would make OnRewardedHidden
    // report success.
    lastRewardedReceived = false;
    rewardedLoadFailCount = 0;
    maxSdkWrapper->ShowRewarded();
    return ErrorType::None;
}

// Answers from a cached value while rewardedReadyFetchTimer is above zero, so frequent polling
// does not reach the adapter each time. ShowRewarded asks the adapter itself, so it can still
// refuse with NotLoaded after a true from here.
bool AdManager::RewardedReady() {
    if (state != StateType::Idle) return false;
    if (rewardedReadyFetchTimer > 0) return rewardedReadyCached;
    rewardedReadyCached = maxSdkWrapper->RewardedReady();
    rewardedReadyFetchTimer = rewardedReadyFetchInterval;
    return rewardedReadyCached;
}

bool AdManager::SdkReady() const { return maxSdkWrapper && maxSdkWrapper->SdkReady(); }

// An empty result means the SDK is not ready to answer, which callers must keep apart from false.
std::optional<bool> AdManager::NeedsGdprConsent() const {
    if (!SdkReady()) return std::nullopt;
    return maxSdkWrapper->NeedsGdprConsent();
}

// --- banner and debugger -----------------------------------------------------------------------

AdManager::ErrorType AdManager::StartBanner() {
    if (!Started()) {
        lastError = ErrorType::NotInitiailized;
        Log::Error("AdManager.ShowBanner: " + ErrorName(lastError));
        return lastError;
    }
    // The flag makes repeated calls harmless: the adapter hears only of changes between hidden and
    // visible. A refused call leaves the flag alone.
    if (!bannerVisible) {
        bannerVisible = true;
        maxSdkWrapper->StartBanner();
    }
    return ErrorType::None;
}

AdManager::ErrorType AdManager::HideBanner() {
    if (!Started()) {
        lastError = ErrorType::NotInitiailized;
        Log::Error("AdManager.HideBanner: " + ErrorName(lastError));
        return lastError;
    }
    if (bannerVisible) {
        bannerVisible = false;
        maxSdkWrapper->HideBanner();
    }
    return ErrorType::None;
}

AdManager::ErrorType AdManager::ShowMediationDebugger() {
    if (!Started()) {
        lastError = ErrorType::NotInitiailized;
        Log::Error("AdManager.ShowMediationDebugger: " + ErrorName(lastError));
        return lastError;
    }
    maxSdkWrapper->ShowMediationDebugger();
    return ErrorType::None;
}

// --- the frame and the loads -------------------------------------------------------------------

void AdManager::Update() {
    auto s = static_cast<int32_t>(state);
    // Relies on the numeric order of StateType: Idle up to PlayingRewarded must stay one unbroken
    // range that leaves out the two states before Start.
    if (s < static_cast<int32_t>(StateType::Idle) || s > static_cast<int32_t>(StateType::PlayingRewarded)) return;
    // Unscaled time keeps the retries running when the game slows or pauses its own clock.
    float t = engine.time().unscaledDeltaTime;
    interstitialDelayedLoadTimer -= t;
    rewardedDelayedLoadTimer -= t;
    rewardedReadyFetchTimer -= t;
    // A timer at or below zero means a retry is due. Both loads are also retried during a show, as
    // the state range above includes the waiting and playing states.
    if (interstitialDelayedLoadTimer <= 0) LoadInterstitial();
    if (rewardedDelayedLoadTimer <= 0) LoadRewarded();
    maxSdkWrapper->Update();
}

bool AdManager::InternetReachable() const {
    return engine.application().internetReachability != mf::NetworkReachability::NotReachable;
}

void AdManager::LoadInterstitial() {
    // Being offline counts as a failed load without asking the adapter: the failure count rises
    // and the timer is set for another try.
    if (!InternetReachable()) {
        OnInterstitialLoadFailed();
        return;
    }
    maxSdkWrapper->LoadInterstitial();
    // Parks the timer. Subtracting a frame's time from the largest float leaves it unchanged, so
    // Update requests nothing more until a failure sets a real delay.
    interstitialDelayedLoadTimer = std::numeric_limits<float>::max();
}

void AdManager::LoadRewarded() {
    if (!InternetReachable()) {
        OnRewardedLoadFailed();
        return;
    }
    maxSdkWrapper->LoadRewarded();
    rewardedDelayedLoadTimer = std::numeric_limits<float>::max();
}

// The delay doubles with each failure up to a cap. With loadExponentialSteps 6, the third failure
// waits 2^3 = 8 and the tenth waits 2^6 = 64. A limit of zero or less gives a fixed delay of 3.
float AdManager::RetryDelay(int failCount) const {
    if (loadExponentialSteps <= 0) return 3.0f;
    return std::pow(2.0f, static_cast<float>(std::min(failCount, loadExponentialSteps)));
}

void AdManager::OnInterstitialLoadFailed() {
    lastError = ErrorType::InterstitialLoadFailed;
    // Counted before the delay is computed, so with exponential steps the first failure waits 2^1
    // = 2 rather than 1.
    ++interstitialLoadFailCount;
    interstitialDelayedLoadTimer = RetryDelay(interstitialLoadFailCount);
}

void AdManager::OnRewardedLoadFailed() {
    lastError = ErrorType::RewardedLoadFailed;
    ++rewardedLoadFailCount;
    rewardedDelayedLoadTimer = RetryDelay(rewardedLoadFailCount);
}

// --- error reports -----------------------------------------------------------------------------

int AdManager::CeilToLog10(int x) {
    if (x <= 0) return 0;
    float exponent = std::ceil(std::log10(static_cast<float>(x)));
    double bucket = std::pow(10.0, static_cast<double>(exponent));
    // Past a billion failures the bucket no longer fits; the top bucket still never repeats.
    return bucket >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(bucket);
}

// Reports failed loads only when their sum reaches a higher bucket than the last one sent. After a
// report at 7 failures (bucket 10), an eighth sends nothing and an eleventh sends bucket 100.
// Nothing is sent while offline, where failures are expected.
void AdManager::TrySendLoadFail(const std::string& functionName) {
    if (!InternetReachable()) return;
    int bucket = CeilToLog10(rewardedLoadFailCount + interstitialLoadFailCount);
    if (bucket > lastSendCeiledLoadFail) {
        SendError(functionName + " notLoaded failCount < " + std::to_string(bucket));
        lastSendCeiledLoadFail = bucket;
    }
}

// Adds context to the message before sending it, for example "AdManager: ShowRewarded busy.
// state=PlayingRewarded timeout=2 disconnected".
void AdManager::SendError(const std::string& message) {
    std::string text = "AdManager: " + message;
    if (timeoutCount > 0) text += " timeout=" + std::to_string(timeoutCount);
    if (!InternetReachable()) text += " disconnected";
    if (firebase) firebase->AddErrorEvent(text);
    Log::Error(text);
}

// Used for events that arrive in an unexpected state. It must run before the handler changes the
// state, or the report would name the new one.
void AdManager::Report(const char* what) { SendError(std::string(what) + StateName(state)); }

// --- adapter events ----------------------------------------------------------------------------

void AdManager::EndShow(ErrorType outcome) {
    // The callback is moved out and both fields are cleared before it runs, so it can start
    // another show without its new callbacks being wiped. Callers set the state to Idle first for
    // the same reason.
    EndCallback end = std::move(onEnd);
    onEnd = nullptr;
    onBegin = nullptr;
    if (end) end(outcome);
}

void AdManager::OnInterstitialDisplayed() {
    // An event out of order is reported but still followed, so the state keeps to what the adapter
    // says is on screen.
    if (state != StateType::WaitingInterstitial) Report("OnInterstitialDisplayed state=");
    state = StateType::PlayingInterstitial;
    // Taken out before the call, so a repeated displayed event cannot run it twice.
    BeginCallback begin = std::move(onBegin);
    onBegin = nullptr;
    if (begin) begin();
}

void AdManager::OnInterstitialClicked() {
    if (state != StateType::PlayingInterstitial) Report("OnInterstitialClicked state=");
    // At most one click is passed on per show, however often the user taps; the flag is cleared
    // when the next show is accepted.
    if (!onClickFired) {
        if (onClick) onClick(AdType::Interstitial);
        onClickFired = true;
    }
}

void AdManager::OnInterstitialHidden() {
    ErrorType outcome = ErrorType::None;
    // Closing counts as success only after a displayed event. From any other state the show ends
    // as Skipped.
    if (state != StateType::PlayingInterstitial) {
        Report("OnInterstitialHidden state=");
        lastError = ErrorType::Skipped;
        outcome = ErrorType::Skipped;
    }
    LoadInterstitial();
    state = StateType::Idle;
    EndShow(outcome);
}

void AdManager::OnInterstitialFailedToDisplay() {
    SendError("OnInterstitialFailedToDisplay");
    if (state != StateType::WaitingInterstitial) Report("OnInterstitialFailedToDisplay state=");
    state = StateType::Idle;
    LoadInterstitial();
    // Set after LoadInterstitial, which overwrites lastError with a load failure when offline.
    lastError = ErrorType::InterstitialDisplayFailed;
    EndShow(ErrorType::InterstitialDisplayFailed);
}

void AdManager::OnRewardedDisplayed() {
    if (state != StateType::WaitingRewarded) Report("OnRewardedDisplayed state=");
    state = StateType::PlayingRewarded;
    BeginCallback begin = std::move(onBegin);
    onBegin = nullptr;
    if (begin) begin();
}

void AdManager::OnRewardedClicked() {
    if (state != StateType::PlayingRewarded) Report("OnRewardedClicked state=");
    if (!onClickFired) {
        if (onClick) onClick(AdType::Rewarded);
        onClickFired = true;
    }
}

void AdManager::OnRewardedReceivedReward() {
    if (state != StateType::PlayingRewarded) Report("OnRewardedReceivedReward state=");
    // Only remembered here. The outcome is decided in OnRewardedHidden, so the reward event has to
    // arrive before the ad is hidden.
    lastRewardedReceived = true;
}

void AdManager::OnRewardedHidden() {
    ErrorType outcome;
    if (state == StateType::PlayingRewarded) {
        // An ad closed without its reward event ends as Skipped, so a caller should grant the
        // reward only on None.
        outcome = lastRewardedReceived ? ErrorType::None : ErrorType::Skipped;
    } else {
        Report("OnRewardedHidden state=");
        lastError = ErrorType::Skipped;
        outcome = ErrorType::Skipped;
    }
    LoadRewarded();
    state = StateType::Idle;
    EndShow(outcome);
}

void AdManager::OnRewardedFailedToDisplay() {
    SendError("OnRewardedFailedToDisplay");
    if (state != StateType::WaitingRewarded) Report("OnRewardedFailedToDisplay state=");
    LoadRewarded();
    state = StateType::Idle;
    lastError = ErrorType::RewardedDisplayFailed;
    EndShow(ErrorType::RewardedDisplayFailed);
}

void AdManager::OnBannerLoaded() {
    if (onBannerLoaded) onBannerLoaded();
}

void AdManager::OnBannerClicked() {
    // Banner clicks are passed on every time; the once-per-show limit covers only full-screen ads.
    if (onClick) onClick(AdType::Banner);
}

// Gives up on a show that is waiting or playing: requests a new ad of that type, returns to Idle
// and ends with Timeout. In other states it only reports and counts.
void AdManager::OnTimeout() {
    SendError("OnTimeout state=" + StateName(state));
    // Raised after the report, so the first timeout message has no count and the second says
    // timeout=1.
    ++timeoutCount;
    if (state == StateType::WaitingInterstitial || state == StateType::PlayingInterstitial) {
        LoadInterstitial();
    } else if (state == StateType::WaitingRewarded || state == StateType::PlayingRewarded) {
        LoadRewarded();
    } else {
        return;
    }
    state = StateType::Idle;
    EndShow(ErrorType::Timeout);
}

// --- attribution -------------------------------------------------------------------------------

void AdManager::ConnectTenjin() {
    // An empty key means attribution is not in use, which is not treated as an error here.
    if (!SdkReady() || tenjinApiKey.empty()) return;
    std::optional<bool> consent = maxSdkWrapper->NeedsGdprConsent();
    mf::AttributionSdk* sdk = mf::AttributionService::Find(engine);
    mf::AttributionSdk::Instance* instance = sdk ? sdk->GetInstance(tenjinApiKey) : nullptr;
    if (!instance) return;
    // An unknown answer counts as false. Any opt-in is made before Connect, which follows in
    // either case.
    if (consent.value_or(false)) instance->OptIn();
    instance->Connect();
}

// Needs a ready SDK and a key, but not a completed Start. True means the event was handed to the
// attribution instance, not that it was delivered.
bool AdManager::SendTenjinCustomEvent(const std::string& name) {
    Log::Info("AdManager.SendTenjinCustomEvent called.");
    if (!SdkReady()) {
        Log::Error("AdManager.SendTenjinCustomEvent: not initialized.");
        return false;
    }
    if (tenjinApiKey.empty()) {
        Log::Error("AdManager.SendTenjinCustomEvent: tenjinApiKey is empty.");
        return false;
    }
    mf::AttributionSdk* sdk = mf::AttributionService::Find(engine);
    mf::AttributionSdk::Instance* instance = sdk ? sdk->GetInstance(tenjinApiKey) : nullptr;
    if (!instance) {
        Log::Error("AdManager.SendTenjinCustomEvent: Tenjin.getInstance() failed.");
        return false;
    }
    instance->SendEvent(name);
    return true;
}

// --- names -------------------------------------------------------------------------------------

std::string AdManager::StateName(StateType s) {
    switch (s) {
        case StateType::NotInitialized: return "NotInitialized";
        case StateType::Initializing: return "Initializing";
        case StateType::Idle: return "Idle";
        case StateType::WaitingInterstitial: return "WaitingInterstitial";
        case StateType::PlayingInterstitial: return "PlayingInterstitial";
        case StateType::WaitingRewarded: return "WaitingRewarded";
        case StateType::PlayingRewarded: return "PlayingRewarded";
    }
    // A value outside the enumerators is shown as its number, so a report still tells what the
    // state held.
    return std::to_string(static_cast<int32_t>(s));
}

std::string AdManager::ErrorName(ErrorType e) {
    switch (e) {
        case ErrorType::None: return "None";
        case ErrorType::NotInitiailized: return "NotInitiailized";
        case ErrorType::SdkNotReady: return "SdkNotReady";
        case ErrorType::NotStarted: return "NotStarted";
        case ErrorType::AlreadyPlaying: return "AlreadyPlaying";
        case ErrorType::NotLoaded: return "NotLoaded";
        case ErrorType::InterstitialLoadFailed: return "InterstitialLoadFailed";
        case ErrorType::RewardedLoadFailed: return "RewardedLoadFailed";
        case ErrorType::InterstitialDisplayFailed: return "InterstitialDisplayFailed";
        case ErrorType::RewardedDisplayFailed: return "RewardedDisplayFailed";
        case ErrorType::Skipped: return "Skipped";
        case ErrorType::Timeout: return "Timeout";
        case ErrorType::Unknown: return "Unknown";
    }
    return std::to_string(static_cast<int32_t>(e));
}

}  // namespace Orbel
