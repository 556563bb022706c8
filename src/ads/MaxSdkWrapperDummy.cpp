/*
 * Simulates an ad network with random draws, timers and two coloured images. Loads and shows only
 * record a state or a request; Update, called every frame, moves them on and fires the callbacks
 * that a real network would send. A load runs from None through Loading to Ready, and a show uses
 * up the Ready ad, then passes through a start delay and a display time. Nothing advances until a
 * SdkReady call has drawn success, so the owner must keep polling it, and Start must run before
 * there is anything to see or click.
 */
#include "ads/MaxSdkWrapperDummy.hpp"

#include <functional>

#include "ads/MaxSdkWrapperDummyClickHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace Orbel {

using mf::Log;

namespace {
constexpr mf::Color AD_COLOR{1.0f, 0.0f, 0.0f, 0.5f};
constexpr int CANVAS_SORTING_ORDER = 32767;  // above every other canvas
}  // namespace

// The consent answer is taken over only if the internet is reachable at construction; a connection
// that comes later does not change it here.
MaxSdkWrapperDummy::MaxSdkWrapperDummy(Callbacks callbacks, mf::Transform& parentTransform, bool needsGdprConsent)
    : MaxSdkWrapperBase(std::move(callbacks)),
      parentTransform(&parentTransform.gameObject()),
      engine(parentTransform.gameObject().scene().engine()) {
    if (engine.application().internetReachability != mf::NetworkReachability::NotReachable)
        this->needsGdprConsent = needsGdprConsent;
}

MaxSdkWrapperDummy::~MaxSdkWrapperDummy() {
    // The click handlers were given a pointer to this adapter, so it is replaced with null before
    // the adapter goes away. The images are checked first, since Start may never have run.
    for (mf::Image* img : {image.Get(), bannerImage.Get()})
        if (img)
            if (auto* handler = img->GetComponent<MaxSdkWrapperDummyClickHandler>()) handler->Init(nullptr, handler->id);
    if (canvas) engine.scene().Destroy(&canvas->gameObject());
}

// New values count from the next draw. Setting 0 or 1 makes an outcome certain, for example a load
// that always fails.
void MaxSdkWrapperDummy::SetProbabilities(float loadFailure, float displayFailure, float rewardAccept) {
    loadFailureProbability = loadFailure;
    displayFailureProbability = displayFailure;
    rewardAcceptProbability = rewardAccept;
}

// A draw "below the probability": 0 never fires and 1 always does (the draw may be exactly 1).
bool MaxSdkWrapperDummy::Draw(float probability) {
    // Drawn even when the probability already decides the result, so each call uses exactly one
    // random number.
    float draw = engine.random().Value();
    return probability >= 1.0f || draw < probability;
}

// Each call has a one in a hundred chance of success, so readiness takes about 100 calls on
// average, under two seconds at 60 calls a second. Once reached it stays, and no more numbers are
// drawn.
bool MaxSdkWrapperDummy::SdkReady() {
    if (!sdkReady && Draw(0.01f)) sdkReady = true;
    return sdkReady;
}

// --- the simulated screen ----------------------------------------------------------------------

mf::Image* MaxSdkWrapperDummy::MakeImage(const char* name, mf::Vector2 anchorMin, mf::Vector2 anchorMax,
                                         mf::Vector2 pivot, int regionId) {
    mf::SceneObject* o = engine.scene().CreateObject(name, &canvas->gameObject());
    auto* rt = o->AddComponent<mf::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // With no extra size the rectangle is exactly the area between the anchors, so it scales with
    // the canvas.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* img = o->AddComponent<mf::Image>();
    img->color = AD_COLOR;
    img->SetEnabled(false);
    o->AddComponent<MaxSdkWrapperDummyClickHandler>()->Init(this, regionId);
    return img;
}

void MaxSdkWrapperDummy::Start() {
    mf::SceneObject* o = engine.scene().CreateObject("dummyAdCanvas", parentTransform.Get());
    auto* c = o->AddComponent<mf::Canvas>();
    c->sortingOrder = CANVAS_SORTING_ORDER;
    o->AddComponent<mf::GraphicRaycaster>();
    // Stored before the images are made, because MakeImage parents them to `canvas`.
    canvas = c;
    // The main ad covers the middle 80% of the canvas in each direction, the banner the full width
    // of the bottom tenth.
    image = MakeImage("dummyAdImage", {0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}, regionIdMain);
    bannerImage = MakeImage("dummyBannerImage", {0, 0}, {1, 0.1f}, {0.5f, 0}, regionIdBanner);
}

bool MaxSdkWrapperDummy::StartBanner() {
    if (bannerImage) bannerImage->SetEnabled(true);
    return true;
}

void MaxSdkWrapperDummy::HideBanner() {
    Log::Info("Disable banner");
    if (bannerImage) bannerImage->SetEnabled(false);
}

// --- loads and shows ---------------------------------------------------------------------------

const char* MaxSdkWrapperDummy::LoadStateName(LoadState state) {
    switch (state) {
        case LoadState::None: return "None";
        case LoadState::Loading: return "Loading";
        case LoadState::Ready: return "Ready";
    }
    return "None";
}

void MaxSdkWrapperDummy::LoadInterstitial() {
    // Only None accepts a load, so an ad that is Ready but not yet shown blocks a new one as well.
    if (interstitialLoadState != LoadState::None) {
        Log::Error(std::string("MaxSdkWrapperDummy.LoadInterstitial : busy! ") + LoadStateName(interstitialLoadState));
        return;
    }
    interstitialLoadState = LoadState::Loading;
    interstitialLoadTimer = engine.random().Range(0.5f, 3.0f);
}

void MaxSdkWrapperDummy::LoadRewarded() {
    if (rewardedLoadState != LoadState::None) {
        Log::Error(std::string("MaxSdkWrapperDummy.LoadRewarded : busy! ") + LoadStateName(rewardedLoadState));
        return;
    }
    rewardedLoadState = LoadState::Loading;
    rewardedLoadTimer = engine.random().Range(0.5f, 3.0f);
}

void MaxSdkWrapperDummy::ShowInterstitial() {
    // Only sets a flag; the show itself begins in a later Update.
    if (InterstitialReady()) interstitialRequested = true;
}

void MaxSdkWrapperDummy::ShowRewarded() {
    if (RewardedReady()) rewardedRequested = true;
}

void MaxSdkWrapperDummy::StepLoad(LoadState& state, float& timer, float t, const std::function<void()>& onFailed,
                                  const char* loaded) {
    if (state != LoadState::Loading) return;
    timer -= t;
    if (timer > 0) return;
    if (Draw(loadFailureProbability)) {
        // Reset before the callback, so that a handler which asks for a new load at once is not
        // turned away as busy.
        state = LoadState::None;
        Call(onFailed);
    } else {
        Log::Info(loaded);
        state = LoadState::Ready;
    }
}

void MaxSdkWrapperDummy::Update() {
    if (!sdkReady) return;
    // Unscaled time keeps loads and shows running while the game's time scale is zero.
    float t = engine.time().unscaledDeltaTime;
    StepLoad(interstitialLoadState, interstitialLoadTimer, t, callbacks.OnInterstitialLoadFailed,
             "Dummy Interstitial Loaded.");
    StepLoad(rewardedLoadState, rewardedLoadTimer, t, callbacks.OnRewardedLoadFailed, "Dummy Rewarded Loaded.");

    // The start delay runs out before the display time begins to count. With frames of 0.25 s an
    // interstitial is displayed on the second frame after its request is taken up (0.5 s) and
    // hidden eight frames later (2.0 s).
    if (startTimer > 0) {
        startTimer -= t;
        // At or below 0: a timer that lands exactly on 0 must still display the ad.
        if (startTimer <= 0) {
            Call(interstitialRequested ? callbacks.OnInterstitialDisplayed : callbacks.OnRewardedDisplayed);
            if (image) image->SetEnabled(true);
        }
        return;
    }
    if (endTimer > 0) {
        endTimer -= t;
        if (endTimer <= 0) {
            if (image) image->SetEnabled(false);
            // Cleared first: the hidden callback may already ask for the next show.
            bool interstitial = interstitialRequested;
            bool rewarded = rewardedRequested;
            interstitialRequested = false;
            rewardedRequested = false;
            if (interstitial) {
                Call(callbacks.OnInterstitialHidden);
            } else if (rewarded) {
                // The reward is reported before the hidden event, which closes the show, so the
                // manager knows the outcome by then.
                if (Draw(rewardAcceptProbability)) Call(callbacks.OnRewardedReceivedReward);
                Call(callbacks.OnRewardedHidden);
            }
        }
        // A show requested from the hidden callback is therefore taken up by the next Update, not
        // this one.
        return;
    }
    if (interstitialRequested) {
        if (interstitialLoadState != LoadState::Ready) return;
        // The ad is used up even if displaying it fails. Freeing the slot here lets the next load
        // start while this ad is still on screen, or from the failure callback.
        interstitialLoadState = LoadState::None;
        if (Draw(displayFailureProbability)) {
            interstitialRequested = false;
            Call(callbacks.OnInterstitialFailedToDisplay);
        } else {
            startTimer = 0.5f;
            endTimer = 2.0f;
        }
    } else if (rewardedRequested) {
        if (rewardedLoadState != LoadState::Ready) return;
        rewardedLoadState = LoadState::None;
        if (Draw(displayFailureProbability)) {
            rewardedRequested = false;
            Call(callbacks.OnRewardedFailedToDisplay);
        } else {
            startTimer = 1.0f;
            endTimer = 2.0f;
        }
    }
}

// The request flags stay set for the whole show, so they tell which format a click on the shared
// main image belongs to. With no show in flight such a click is ignored.
void MaxSdkWrapperDummy::OnClick(int id) {
    if (id == regionIdMain) {
        if (interstitialRequested)
            Call(callbacks.OnInterstitialClicked);
        else if (rewardedRequested)
            Call(callbacks.OnRewardedClicked);
    } else if (id == regionIdBanner) {
        Call(callbacks.OnBannerClicked);
    }
}

}  // namespace Orbel
