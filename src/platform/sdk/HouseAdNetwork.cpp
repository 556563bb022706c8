/*
 * Drives ads through a small state machine on the main thread. InitializeSdk needs a key and opens
 * the way for loads; a full-screen unit then goes from None to Loading to Ready, and Show spends
 * it back to None. A show passes through Display and CountdownOver and ends in CloseAd, tied
 * together by showing_ and its id, while a banner goes through ShowBanner, RetryBanner and
 * FinishLoad. Delayed steps carry copies of their arguments and check the state again when they
 * run, because the ad may have gone in the meantime.
 */
#include "platform/sdk/HouseAdNetwork.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"

namespace mf {
namespace {

// The European Economic Area (the EU, its outermost regions that have codes of their own,
// Iceland, Liechtenstein and Norway), the United Kingdom and Switzerland; alpha-2 and alpha-3.
constexpr std::array<std::string_view, 36> CONSENT_REGIONS_2 = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
    "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH", "GF", "GP", "MQ", "RE"};
// The same regions in the same order as the two-letter list. ConsentForRegion searches each list
// on its own, so a region added here needs its twin there, and both array sizes must grow with it.
constexpr std::array<std::string_view, 36> CONSENT_REGIONS_3 = {
    "AUT", "BEL", "BGR", "HRV", "CYP", "CZE", "DNK", "EST", "FIN", "FRA", "DEU", "GRC", "HUN", "IRL", "ITA", "LVA",
    "LTU", "LUX", "MLT", "NLD", "POL", "PRT", "ROU", "SVK", "SVN", "ESP", "SWE", "ISL", "LIE", "NOR", "GBR", "CHE",
    "GUF", "GLP", "MTQ", "REU"};
// Spellings in use beside the ISO codes: EL for Greece, UK for the United Kingdom, and the
// remaining outermost regions (Mayotte, Saint Martin, Aland).
constexpr std::array<std::string_view, 8> CONSENT_REGIONS_OTHER = {"EL", "UK", "YT", "MF", "AX",
                                                                    "MYT", "MAF", "ALA"};

const char* KindName(HouseAdNetwork::AdKind kind) {
    switch (kind) {
        case HouseAdNetwork::AdKind::Interstitial: return "Interstitial";
        case HouseAdNetwork::AdKind::Rewarded: return "Rewarded";
        case HouseAdNetwork::AdKind::Banner: return "Banner";
    }
    return "?";
}

}  // namespace

HouseAdNetwork::HouseAdNetwork(Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(std::move(settings)), screen_(engine) {}

// Members die in reverse order of declaration, so alive_ expires before screen_ takes its objects
// down, and the guards on the card's callbacks already refuse by then.
HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::Post(double seconds, std::function<void()> task) {
    // Expires together with the network, so the check reads nothing through a dead `this`. This is
    // what lets the tasks passed in capture `this` plainly.
    std::weak_ptr<int> alive = alive_;
    auto guarded = [alive, task = std::move(task)] {
        if (!alive.expired()) task();
    };
    if (seconds <= 0)
        engine_.mainThread().Post(std::move(guarded));
    else
        engine_.mainThread().PostDelayed(seconds, std::move(guarded));
}

bool HouseAdNetwork::Online() const {
    return engine_.application().internetReachability != NetworkReachability::NotReachable;
}

bool HouseAdNetwork::Chance(float probability) {
    // Drawn before the test, so a rate of 1 uses up a random value like any other rate and the
    // seeded sequence does not shift when the rate changes. The separate test for 1 makes a
    // certain chance pass whatever was drawn; at 0.5, a draw of 0.4 passes and 0.5 does not.
    float draw = engine_.random().Value();
    return probability >= 1.0f || draw < probability;
}

// A banner kind would land on the interstitial events, so banner code must not come here;
// FinishLoad returns before this call for banners.
FullscreenAdEvents& HouseAdNetwork::EventsOf(AdKind kind) {
    return kind == AdKind::Rewarded ? events_.rewarded : events_.interstitial;
}

// --- initialisation and consent ----------------------------------------------------------------

void HouseAdNetwork::InitializeSdk() {
    if (sdkKey_.empty()) {
        Log::Warning("House ad network: no SDK key; it stays uninitialised");
        return;
    }
    // A repeated call during the start is absorbed, since the one pending event answers both. Once
    // initialised, each further call gets an event of its own, without a new delay or random draw.
    if (initializing_) return;
    if (initialized_) {
        Post(0, [this] { events_.sdkInitialized.Invoke(AdSdkConfiguration{consent_}); });
        return;
    }
    initializing_ = true;
    Post(engine_.random().Range(MIN_INIT_SECONDS, MAX_INIT_SECONDS), [this] { FinishInitialization(); });
}

void HouseAdNetwork::FinishInitialization() {
    // A state fixed in the settings wins over everything, even offline. Without one, being offline
    // gives Unknown and the region is not looked at.
    if (settings_.consent)
        consent_ = *settings_.consent;
    else if (!Online())
        consent_ = ConsentDialogState::Unknown;
    else
        consent_ = ConsentForRegion(engine_.application().region);
    // Both flags change before the event goes out, so a listener that loads an ad from inside its
    // handler gets past the initialized_ check.
    initializing_ = false;
    initialized_ = true;
    Log::Info("House ad network: initialised, consent dialog state " + std::string(ConsentDialogStateName(consent_)));
    RefreshDebugger();
    events_.sdkInitialized.Invoke(AdSdkConfiguration{consent_});
}

void HouseAdNetwork::SetHasUserConsent(bool hasConsent) {
    hasUserConsent_ = hasConsent;
    RefreshDebugger();
}

ConsentDialogState HouseAdNetwork::ConsentForRegion(std::string_view region) {
    if (region.empty()) return ConsentDialogState::Unknown;
    std::string up(region);
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto in = [&](const auto& list) { return std::find(list.begin(), list.end(), up) != list.end(); };
    // Matches whole strings: "de" becomes "DE" and applies, while "US" is in no list and does not.
    // An unrecognised text also gives DoesNotApply; just the empty one gives Unknown.
    bool applies = in(CONSENT_REGIONS_2) || in(CONSENT_REGIONS_3) || in(CONSENT_REGIONS_OTHER);
    return applies ? ConsentDialogState::Applies : ConsentDialogState::DoesNotApply;
}

// --- loads -------------------------------------------------------------------------------------

HouseAdNetwork::LoadState HouseAdNetwork::UnitState(AdKind kind, const std::string& unitId) const {
    // Looks up without inserting. UnitOf would add an entry for each id asked about, and it would
    // then show up in the debugger report.
    auto it = units_.find({kind, unitId});
    return it == units_.end() ? LoadState::None : it->second.state;
}

bool HouseAdNetwork::IsInterstitialReady(const std::string& unitId) {
    return UnitState(AdKind::Interstitial, unitId) == LoadState::Ready;
}

bool HouseAdNetwork::IsRewardedAdReady(const std::string& unitId) {
    return UnitState(AdKind::Rewarded, unitId) == LoadState::Ready;
}

void HouseAdNetwork::Load(AdKind kind, const std::string& unitId) {
    if (!initialized_) {
        // The refused load leaves no unit behind and takes no random draw. The id is copied
        // because the caller's string may be gone when the task runs.
        Post(0, [this, kind, unitId] {
            EventsOf(kind).loadFailed.Invoke(unitId, AdError{AdErrorCode::NotInitialized, "not initialised"});
        });
        return;
    }
    Unit& unit = UnitOf(kind, unitId);
    // A load under way finishes by itself; a loaded ad waits for its show.
    if (unit.state != LoadState::None) return;
    // Set now rather than in the task, so that a second Load in the same frame returns above
    // instead of posting a second FinishLoad.
    unit.state = LoadState::Loading;
    RefreshDebugger();
    Post(engine_.random().Range(MIN_LOAD_SECONDS, MAX_LOAD_SECONDS), [this, kind, unitId] { FinishLoad(kind, unitId); });
}

void HouseAdNetwork::FinishLoad(AdKind kind, const std::string& unitId) {
    Unit& unit = UnitOf(kind, unitId);
    if (unit.state != LoadState::Loading) return;
    std::optional<AdError> error;
    // Being offline is decided first and skips the fill draw, so an offline load takes one random
    // value fewer than an online one.
    if (!Online())
        error = AdError{AdErrorCode::NoNetwork, "no internet connection"};
    else if (!Chance(settings_.fillRate))
        error = AdError{AdErrorCode::NoFill, "no fill"};
    // Settled before any event is raised: a loadFailed handler may call Load again at once,
    // because the unit is already back to None.
    unit.state = error ? LoadState::None : LoadState::Ready;
    RefreshDebugger();
    // A banner that fails raises no event. If it is hidden by then no retry is posted either, and
    // the next ShowBanner starts a new load.
    if (kind == AdKind::Banner) {
        if (error) {
            // Banners retry on their own while they are on screen, as mediation SDKs do.
            if (unit.shown) Post(BANNER_RETRY_SECONDS, [this, unitId] { RetryBanner(unitId); });
        } else {
            screen_.SetBannerFilled(true);
            events_.bannerLoaded.Invoke(unitId);
        }
        return;
    }
    if (error)
        EventsOf(kind).loadFailed.Invoke(unitId, *error);
    else
        EventsOf(kind).loaded.Invoke(unitId);
}

// --- full-screen ads ---------------------------------------------------------------------------

void HouseAdNetwork::Show(AdKind kind, const std::string& unitId) {
    std::optional<AdError> error;
    // The order of the checks matters: a ready ad asked for while another is showing reports the
    // already-showing error and keeps its Ready state, so it can still be shown later.
    if (showing_)
        error = AdError{AdErrorCode::FullscreenAdAlreadyShowing, "another ad is on screen"};
    else if (UnitState(kind, unitId) != LoadState::Ready)
        error = AdError{AdErrorCode::AdNotReady, "no ad loaded"};
    if (error) {
        Post(0, [this, kind, unitId, e = *error] { EventsOf(kind).displayFailed.Invoke(unitId, e); });
        return;
    }
    // The ad is spent when the show is accepted, not when it closes, so the next one for this unit
    // can load while this one is on screen.
    UnitOf(kind, unitId).state = LoadState::None;
    RefreshDebugger();
    // showing_ is set before the card opens, so another Show in between is refused. The id ties
    // the delayed steps to their own show: if ad 1 is closed early and ad 2 opens, the timer left
    // from ad 1 finds id 2 and does nothing.
    uint64_t id = nextShowId_++;
    showing_ = ShownAd{kind, unitId, id};
    Post(0, [this, id] { Display(id); });
}

void HouseAdNetwork::Display(uint64_t id) {
    if (!showing_ || showing_->id != id) return;
    bool rewarded = showing_->kind == AdKind::Rewarded;
    float seconds = rewarded ? settings_.RewardedSeconds() : settings_.InterstitialSeconds();
    // The card calls these handlers directly, not through Post, so they need a guard of their own.
    std::weak_ptr<int> alive = alive_;
    screen_.OpenCard(
        rewarded, engine_.time().unscaledTime + seconds,
        [this, alive] {
            if (!alive.expired()) CloseAd();
        },
        [this, alive] {
            if (!alive.expired()) ClickAd();
        });
    Post(seconds, [this, id] { CountdownOver(id); });
    // Raised last, so the card is open and its timer posted by the time a listener runs.
    EventsOf(showing_->kind).displayed.Invoke(showing_->unitId);
}

void HouseAdNetwork::CountdownOver(uint64_t id) {
    if (!showing_ || showing_->id != id) return;
    // Must be set before CloseAd is called below, which refuses an interstitial whose countdown is
    // not over.
    showing_->countdownOver = true;
    screen_.CountdownOver();
    if (showing_->kind == AdKind::Rewarded) {
        // Marked before the event, so a listener that closes the ad from its handler is not logged
        // as having closed it early.
        showing_->rewardGranted = true;
        events_.rewardedReceivedReward.Invoke(showing_->unitId, AdReward{"reward", 1});
    }
    // Without a player to press the close control (or without the card, gone with its scene),
    // the ad closes by itself.
    const bool nobodyCloses = engine_.application().headless && !closedByPlayer_;
    // showing_ is tested again because the reward listener may have closed this ad, or closed it
    // and started another under a new id.
    if (showing_ && showing_->id == id && (nobodyCloses || !screen_.CardOpen())) CloseAd();
}

void HouseAdNetwork::CloseAd() {
    // Makes closing repeatable: a second tap finds nothing showing and raises no second hidden
    // event.
    if (!showing_) return;
    // Copied because the hidden event still needs the kind and unit after the reset.
    ShownAd ad = *showing_;
    // An interstitial cannot be closed before its countdown is over.
    if (ad.kind == AdKind::Interstitial && !ad.countdownOver) return;
    // Cleared before the hidden event is posted, so a listener can show the next ad from its
    // handler without being refused.
    showing_.reset();
    screen_.CloseCard();
    if (ad.kind == AdKind::Rewarded && !ad.rewardGranted) Log::Info("House ad network: rewarded ad closed early, no reward");
    // A network that loses the event: the game must not wait for it for ever. No draw at the
    // default rate, so that seeded runs without the flag stay as they were.
    if (settings_.dropHiddenRate > 0 && Chance(settings_.dropHiddenRate)) {
        Log::Info("House ad network: the ad is closed and its hidden event is dropped");
        return;
    }
    Post(0, [this, ad] { EventsOf(ad.kind).hidden.Invoke(ad.unitId); });
}

void HouseAdNetwork::ClickAd() {
    if (!showing_) return;
    // A click leaves the ad open. Kind and unit are copied, since the ad may be closed before the
    // event runs.
    Post(0, [this, kind = showing_->kind, unitId = showing_->unitId] { EventsOf(kind).clicked.Invoke(unitId); });
}

// --- the banner --------------------------------------------------------------------------------

void HouseAdNetwork::CreateBanner(const std::string& unitId, BannerPosition position) {
    if (position != BannerPosition::BottomCenter)
        Log::Warning("House ad network: banners are drawn at the bottom centre only");
    UnitOf(AdKind::Banner, unitId).created = true;
}

void HouseAdNetwork::SetBannerBackgroundColor(const std::string& unitId, Color color) {
    Unit& unit = UnitOf(AdKind::Banner, unitId);
    // Kept with the unit, so a colour set while the banner is hidden is used at the next
    // ShowBanner.
    unit.background = color;
    if (unit.shown) screen_.SetBannerColor(color);
}

void HouseAdNetwork::ShowBanner(const std::string& unitId) {
    Unit& unit = UnitOf(AdKind::Banner, unitId);
    if (!unit.created) {
        Log::Warning("House ad network: ShowBanner for a banner that was never created");
        return;
    }
    // Must come before RetryBanner, which does nothing for a hidden unit.
    unit.shown = true;
    std::weak_ptr<int> alive = alive_;
    screen_.ShowBanner(unit.background, unit.state == LoadState::Ready, [this, alive, unitId] {
        if (!alive.expired()) Post(0, [this, unitId] { events_.bannerClicked.Invoke(unitId); });
    });
    // Starts the first load. A banner that is Ready stays so, unlike a full-screen ad, so showing
    // it again after a hide needs no new load.
    RetryBanner(unitId);
}

void HouseAdNetwork::RetryBanner(const std::string& unitId) {
    Unit& unit = UnitOf(AdKind::Banner, unitId);
    // Lets overlapping retries die out. Hiding and showing the banner within the 30 seconds starts
    // a load at once; if that is under way or has succeeded, the older retry finds the state is
    // not None and stops.
    if (!unit.shown || unit.state != LoadState::None || !initialized_) return;
    unit.state = LoadState::Loading;
    RefreshDebugger();
    Post(engine_.random().Range(MIN_LOAD_SECONDS, MAX_LOAD_SECONDS),
         [this, unitId] { FinishLoad(AdKind::Banner, unitId); });
}

void HouseAdNetwork::HideBanner(const std::string& unitId) {
    // A load under way is not cancelled: it finishes and keeps its result for the next show.
    UnitOf(AdKind::Banner, unitId).shown = false;
    screen_.HideBanner();
}

// --- the mediation debugger --------------------------------------------------------------------

void HouseAdNetwork::ShowMediationDebugger() {
    std::weak_ptr<int> alive = alive_;
    screen_.OpenDebugger(DebuggerReport(), [this, alive] {
        if (!alive.expired()) CloseMediationDebugger();
    });
}

void HouseAdNetwork::CloseMediationDebugger() { screen_.CloseDebugger(); }

void HouseAdNetwork::RefreshDebugger() {
    // The report is built just while the overlay is open, so calling this after a state change
    // costs little otherwise.
    if (screen_.DebuggerOpen()) screen_.SetDebuggerReport(DebuggerReport());
}

std::string HouseAdNetwork::DebuggerReport() const {
    std::string r = "Mediation debugger\n";
    r += "SDK key: " + MaskSecret(sdkKey_) + "\n";
    r += std::string("Initialised: ") + (initialized_ ? "yes" : initializing_ ? "starting" : "no") + "\n";
    r += "Consent dialog state: " + std::string(ConsentDialogStateName(consent_)) + "\n";
    r += std::string("Has user consent: ") + (hasUserConsent_ ? "yes" : "no") + "\n";
    r += "Fill rate: " + FormatNumber(settings_.fillRate) + "\n";
    r += std::string("Internet: ") + (Online() ? "reachable" : "not reachable") + "\n";
    // The map is ordered by kind and then id, so the lines keep a steady order: interstitials,
    // rewarded ads, banners.
    for (const auto& [key, unit] : units_) {
        r += std::string(KindName(key.first)) + " " + MaskSecret(key.second) + ": " +
             std::string(LoadStateName(unit.state));
        if (key.first == AdKind::Banner) r += unit.shown ? " (shown)" : " (hidden)";
        r += "\n";
    }
    return r;
}

std::string HouseAdNetwork::MaskSecret(const std::string& secret) {
    if (secret.empty()) return "(none)";
    // Short values would be mostly given away by their last characters.
    if (secret.size() < 12) return "****";
    // Twelve characters is the shortest value that shows its end: "abcdefghijkl" becomes
    // "****ijkl", leaving eight hidden.
    return "****" + secret.substr(secret.size() - 4);
}

std::string_view HouseAdNetwork::LoadStateName(LoadState state) {
    switch (state) {
        case LoadState::None: return "None";
        case LoadState::Loading: return "Loading";
        case LoadState::Ready: return "Ready";
    }
    return "None";
}

}  // namespace mf
