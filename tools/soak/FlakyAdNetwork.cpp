/*
 * Stands between the game and the house ad network, passing calls down and relaying events up, and
 * makes some fullscreen shows fail on the way. The set of spent units ties the three operations
 * together: a failed show adds the unit, readiness then reports false, and the next load removes
 * it. The game must therefore listen to this object's events, since the failures made here are
 * raised only on them and the house network never sees them.
 */
#include "FlakyAdNetwork.hpp"

#include "platform/core/Engine.hpp"

namespace soak {

FlakyAdNetwork::FlakyAdNetwork(mf::Engine& engine, std::unique_ptr<mf::HouseAdNetwork> house, float displayFailure)
    : engine_(engine), house_(std::move(house)), displayFailure_(displayFailure) {
    // Subscribing here, before the caller can reach InitializeSdk through this object, means no
    // event started that way is missed.
    mf::AdMediationEvents& in = house_->events();
    in.sdkInitialized += [this](const mf::AdSdkConfiguration& c) { events_.sdkInitialized.Invoke(c); };
    Forward(in.interstitial, events_.interstitial);
    Forward(in.rewarded, events_.rewarded);
    in.rewardedReceivedReward += [this](const std::string& u, const mf::AdReward& r) {
        events_.rewardedReceivedReward.Invoke(u, r);
    };
    in.bannerLoaded += [this](const std::string& u) { events_.bannerLoaded.Invoke(u); };
    in.bannerClicked += [this](const std::string& u) { events_.bannerClicked.Invoke(u); };
}

// The handlers keep a reference to `to`, so it must live as long as `from` can raise events; here
// both belong to this object, one through house_.
void FlakyAdNetwork::Forward(mf::FullscreenAdEvents& from, mf::FullscreenAdEvents& to) {
    from.loaded += [&to](const std::string& u) { to.loaded.Invoke(u); };
    from.loadFailed += [&to](const std::string& u, const mf::AdError& e) { to.loadFailed.Invoke(u, e); };
    from.displayFailed += [&to](const std::string& u, const mf::AdError& e) { to.displayFailed.Invoke(u, e); };
    from.displayed += [&to](const std::string& u) { to.displayed.Invoke(u); };
    from.clicked += [&to](const std::string& u) { to.clicked.Invoke(u); };
    from.hidden += [&to](const std::string& u) { to.hidden.Invoke(u); };
}

bool FlakyAdNetwork::IsInterstitialReady(const std::string& unitId) { return Ready(Kind::Interstitial, unitId); }
bool FlakyAdNetwork::IsRewardedAdReady(const std::string& unitId) { return Ready(Kind::Rewarded, unitId); }
void FlakyAdNetwork::LoadInterstitial(const std::string& unitId) { Load(Kind::Interstitial, unitId); }
void FlakyAdNetwork::LoadRewardedAd(const std::string& unitId) { Load(Kind::Rewarded, unitId); }
void FlakyAdNetwork::ShowInterstitial(const std::string& unitId) { Show(Kind::Interstitial, unitId); }
void FlakyAdNetwork::ShowRewardedAd(const std::string& unitId) { Show(Kind::Rewarded, unitId); }

bool FlakyAdNetwork::Ready(Kind kind, const std::string& unitId) {
    // Must come before asking the house network, which still holds the spent ad and would report
    // it as ready.
    if (spent_.count({kind, unitId})) return false;
    return kind == Kind::Rewarded ? house_->IsRewardedAdReady(unitId) : house_->IsInterstitialReady(unitId);
}

void FlakyAdNetwork::Load(Kind kind, const std::string& unitId) {
    // The erase runs first and clears the mark whatever state the house unit is in. If the unit
    // wasn't spent, or the house no longer has it ready, the ordinary load below runs.
    if (spent_.erase({kind, unitId}) && house_->UnitState(kind, unitId) == mf::HouseAdNetwork::LoadState::Ready) {
        // The house network still holds the ad the failed display used up: hand it out again
        // after a load's latency, as a fresh one.
        std::weak_ptr<int> alive = alive_;
        float latency = engine_.random().Range(mf::HouseAdNetwork::MIN_LOAD_SECONDS, mf::HouseAdNetwork::MAX_LOAD_SECONDS);
        // The task may run after this object is gone. alive_ is the only strong owner, so the weak
        // pointer expires with the object and the task then does nothing.
        engine_.mainThread().PostDelayed(latency, [this, alive, kind, unitId] {
            if (!alive.expired()) EventsOf(kind).loaded.Invoke(unitId);
        });
        return;
    }
    if (kind == Kind::Rewarded)
        house_->LoadRewardedAd(unitId);
    else
        house_->LoadInterstitial(unitId);
}

void FlakyAdNetwork::Show(Kind kind, const std::string& unitId) {
    std::weak_ptr<int> alive = alive_;
    bool spent = spent_.count({kind, unitId}) != 0;
    // The random number is drawn only for a unit that is ready and not spent. A unit that simply
    // isn't loaded goes on to the house network, which deals with it in its own way.
    if (spent || (Ready(kind, unitId) && engine_.random().Value() < displayFailure_)) {
        // Showing a spent unit again fails every time until a load, but isn't counted: one
        // injected failure followed by two more shows leaves displayFailures_ at 1.
        if (!spent) {
            spent_.insert({kind, unitId});
            ++displayFailures_;
        }
        // The first failure reports Unspecified, and repeats report AdNotReady, as the ad is used
        // up by then.
        mf::AdError error{spent ? mf::AdErrorCode::AdNotReady : mf::AdErrorCode::Unspecified,
                          spent ? "no ad loaded" : "the ad failed to display"};
        // The failure is queued on the main thread like the delayed load, with copies of the unit
        // id and error, because the caller's string may be gone when the task runs.
        engine_.mainThread().Post([this, alive, kind, unitId, error] {
            if (!alive.expired()) EventsOf(kind).displayFailed.Invoke(unitId, error);
        });
        return;
    }
    if (kind == Kind::Rewarded)
        house_->ShowRewardedAd(unitId);
    else
        house_->ShowInterstitial(unitId);
}

}  // namespace soak
