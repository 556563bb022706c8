// The house ad network: initialisation and consent, loads, full-screen cards, the banner, the
// mediation debugger and the command-line flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/Log.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf {
namespace {

const std::string KEY = "house-key-5f3a9c0d2e7b41a8";
const std::string INTERSTITIAL = "interstitial-unit-77c1";
const std::string REWARDED = "rewarded-unit-0000b2";
const std::string BANNER = "banner-unit-a1b2c3d4";

// One event as text, with the unscaled time and the frame it arrived in. The text packs in details
// such as kind, unit and error code, so one string comparison covers them, and the frame lets a
// test prove that two events did not come together.
struct Heard {
    std::string what;
    double time;
    long long frame;
};

// Tests make a network, step the engine and compare what was heard. The network reports most
// things in later frames, so tests check that nothing arrived inside the call, then step and look
// again.
class HouseAdNetworkTest : public test::EngineFixture {
protected:
    HouseAdNetworkTest() { AddUiModules(engine); }

    // Replaces the current network, which leaves references from earlier calls dangling. The new
    // one is built before the old one goes, and heard is not cleared, so a test that makes several
    // networks clears it itself.
    HouseAdNetwork& Make(HouseAdSettings settings = {}) {
        net = std::make_unique<HouseAdNetwork>(engine, settings);
        Listen(*net);
        return *net;
    }
    // Records every event with the moment it arrived.
    void Listen(HouseAdNetwork& n) {
        auto& e = n.events();
        auto hear = [this](std::string what) {
            heard.push_back({std::move(what), engine.time().unscaledTime, engine.time().frameCount});
        };
        e.sdkInitialized += [=](const AdSdkConfiguration& c) {
            hear("initialized " + std::string(ConsentDialogStateName(c.consentDialogState)));
        };
        // Both kinds have the same set of events, so one loop hooks them up. k is a std::string of
        // its own because each handler joins it to a literal and still needs it after the loop is
        // over.
        for (auto [kind, events] : {std::pair{"interstitial", &e.interstitial}, std::pair{"rewarded", &e.rewarded}}) {
            std::string k = kind;
            events->loaded += [=](const std::string& u) { hear(k + " loaded " + u); };
            events->loadFailed += [=](const std::string& u, const AdError& err) {
                hear(k + " loadFailed " + u + " " + std::to_string(static_cast<int>(err.code)));
            };
            events->displayFailed += [=](const std::string& u, const AdError& err) {
                hear(k + " displayFailed " + u + " " + std::to_string(static_cast<int>(err.code)));
            };
            events->displayed += [=](const std::string& u) { hear(k + " displayed " + u); };
            events->clicked += [=](const std::string& u) { hear(k + " clicked " + u); };
            events->hidden += [=](const std::string& u) { hear(k + " hidden " + u); };
        }
        e.rewardedReceivedReward += [=](const std::string& u, const AdReward&) { hear("reward " + u); };
        e.bannerLoaded += [=](const std::string& u) { hear("banner loaded " + u); };
        e.bannerClicked += [=](const std::string& u) { hear("banner clicked " + u); };
    }
    std::vector<std::string> What() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.what);
        return out;
    }
    // Gives the first match or null. The pointer leads into heard, so it is good until the next
    // event is recorded or the list is cleared.
    const Heard* Find(const std::string& what) const {
        for (const auto& h : heard)
            if (h.what == what) return &h;
        return nullptr;
    }
    // Initialisation takes a moment, so the step is needed before IsInitialized holds. A failed
    // ASSERT here leaves just this helper, and the calling test runs on. The initialized event
    // stays in heard; tests that do not want it clear the list afterwards.
    void Initialize(HouseAdNetwork& n) {
        n.SetSdkKey(KEY);
        n.InitializeSdk();
        StepSeconds(0.6);
        ASSERT_TRUE(n.IsInitialized());
    }
    // Needs an initialised network. Loads take up to 2.0 seconds, so 2.1 is enough for both; the
    // list is then cleared so that the test starts with its own events.
    void LoadBoth(HouseAdNetwork& n) {
        n.LoadInterstitial(INTERSTITIAL);
        n.LoadRewardedAd(REWARDED);
        StepSeconds(2.1);
        ASSERT_TRUE(n.IsInterstitialReady(INTERSTITIAL));
        ASSERT_TRUE(n.IsRewardedAdReady(REWARDED));
        heard.clear();
    }
    SceneObject* Close() { return scene().Find("HouseAdCanvas/Card/Close"); }

    std::unique_ptr<HouseAdNetwork> net;
    std::vector<Heard> heard;
    LogCapture log;
};

TEST_F(HouseAdNetworkTest, InitialisesAMomentAfterAKeyAndNeverWithout) {
    HouseAdNetwork& n = Make();
    n.InitializeSdk();
    StepSeconds(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.ContainsSubstring("no SDK key"));

    n.SetSdkKey(KEY);
    double asked = engine.time().unscaledTime;
    long long frame = engine.time().frameCount;
    n.InitializeSdk();
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    StepSeconds(0.6);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0].frame, frame);
    EXPECT_GE(heard[0].time - asked, HouseAdNetwork::MIN_INIT_SECONDS - 0.001);
    EXPECT_LE(heard[0].time - asked, HouseAdNetwork::MAX_INIT_SECONDS + FRAME);
    // Asking again answers again, in a later frame.
    n.InitializeSdk();
    EXPECT_EQ(heard.size(), 1u);
    StepFrames(1);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(HouseAdNetworkTest, TheConsentStateFollowsTheRegionUnlessOfflineOrOverridden) {
    struct Case {
        std::string region;
        bool offline;
        std::optional<ConsentDialogState> flag;
        const char* want;
    };
    // Region codes come with two or three letters and in either case: gb and NOR both mean
    // Applies. CH counts although it is outside the EU, and TR does not. Being offline gives
    // Unknown even for FR, and a flag beats both, so offline FR with DoesNotApply set reports
    // DoesNotApply.
    const std::vector<Case> cases = {
        {"DE", false, {}, "initialized Applies"},        {"gb", false, {}, "initialized Applies"},
        {"CH", false, {}, "initialized Applies"},        {"NOR", false, {}, "initialized Applies"},
        {"US", false, {}, "initialized DoesNotApply"},   {"JPN", false, {}, "initialized DoesNotApply"},
        {"TR", false, {}, "initialized DoesNotApply"},   {"", false, {}, "initialized Unknown"},
        {"FR", true, {}, "initialized Unknown"},         {"US", false, ConsentDialogState::Applies, "initialized Applies"},
        {"FR", true, ConsentDialogState::DoesNotApply, "initialized DoesNotApply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        engine.application().region = c.region;
        engine.application().internetReachability =
            c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
        heard.clear();
        HouseAdSettings s;
        s.consent = c.flag;
        Initialize(Make(s));
        EXPECT_EQ(What(), std::vector<std::string>{c.want});
    }
}

TEST_F(HouseAdNetworkTest, LoadsTakeARandomLatencyAndFailWithoutFillOrNetwork) {
    HouseAdNetwork& n = Make();
    // A load before initialisation is answered in the next frame with code -5601 instead of being
    // held back until the SDK is ready.
    n.LoadInterstitial(INTERSTITIAL);
    EXPECT_TRUE(heard.empty());
    StepFrames(1);
    EXPECT_EQ(What(), std::vector<std::string>{"interstitial loadFailed " + INTERSTITIAL + " -5601"})
        << "not initialised yet";
    Initialize(n);

    std::vector<double> latencies;
    // A loaded ad is used up by its show, so each round loads, shows and closes, leaving the unit
    // free for the next load. Twenty rounds give enough draws to compare the shortest latency with
    // the longest.
    for (int i = 0; i < 20; ++i) {
        heard.clear();
        double asked = engine.time().unscaledTime;
        n.LoadRewardedAd(REWARDED);
        EXPECT_EQ(n.UnitState(HouseAdNetwork::AdKind::Rewarded, REWARDED), HouseAdNetwork::LoadState::Loading);
        n.LoadRewardedAd(REWARDED);  // one load at a time
        StepSeconds(2.1);
        ASSERT_EQ(What(), std::vector<std::string>{"rewarded loaded " + REWARDED});
        latencies.push_back(heard[0].time - asked);
        n.ShowRewardedAd(REWARDED);  // uses it up
        StepFrames(2);
        n.CloseAd();
        StepFrames(2);
    }
    auto [lo, hi] = std::minmax_element(latencies.begin(), latencies.end());
    EXPECT_GE(*lo, 0.2 - 0.001);
    EXPECT_LE(*hi, 2.0 + FRAME);
    EXPECT_GT(*hi - *lo, 0.3) << "the latency is drawn, not fixed";

    struct Case {
        float fill;
        bool offline;
        const char* code;
    };
    // Each case has one cause of failure: a fill rate of 0 with the network up gives 204, and a
    // full fill rate with the network down gives -1009.
    for (const Case& c : {Case{0.0f, false, " 204"}, Case{1.0f, true, " -1009"}}) {
        heard.clear();
        HouseAdSettings s;
        s.fillRate = c.fill;
        HouseAdNetwork& m = Make(s);
        Initialize(m);
        // The connection is set after Initialize, so it is the load that meets the failure and not
        // the start. Clearing heard then keeps the initialized event out of the comparison.
        engine.application().internetReachability =
            c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
        heard.clear();
        m.LoadInterstitial(INTERSTITIAL);
        StepSeconds(2.1);
        EXPECT_EQ(What(), std::vector<std::string>{"interstitial loadFailed " + INTERSTITIAL + c.code});
        EXPECT_FALSE(m.IsInterstitialReady(INTERSTITIAL));
        engine.application().internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    }
}

TEST_F(HouseAdNetworkTest, AnInterstitialCardClosesAfterItsCountdown) {
    HouseAdNetwork& n = Make();
    Initialize(n);
    LoadBoth(n);
    n.ShowInterstitial(INTERSTITIAL);
    // The ad counts as used as soon as it is asked to show, a frame before the displayed event
    // arrives.
    EXPECT_FALSE(n.IsInterstitialReady(INTERSTITIAL));
    EXPECT_TRUE(heard.empty());
    StepFrames(1);
    ASSERT_EQ(What(), std::vector<std::string>{"interstitial displayed " + INTERSTITIAL});
    double shown = heard[0].time;
    ASSERT_NE(scene().Find("HouseAdCanvas/Card"), nullptr);
    EXPECT_EQ(Close(), nullptr) << "no close control before the countdown ends";
    StepFrames(70);
    auto* countdown = scene().Find("HouseAdCanvas/Card/Countdown")->GetComponent<Text>();
    EXPECT_EQ(countdown->text, "Close in 4");

    // Another show while this one is on screen fails to display.
    n.ShowRewardedAd(REWARDED);
    StepFrames(1);
    // The rewarded ad was loaded and ready, so -23 stands for a screen already taken; an ad that
    // is not there gives -24.
    EXPECT_EQ(heard.back().what, "rewarded displayFailed " + REWARDED + " -23");

    StepSeconds(4.5);
    const Heard* hidden = Find("interstitial hidden " + INTERSTITIAL);
    ASSERT_NE(hidden, nullptr) << "headless runs close the ad at the end of its countdown";
    EXPECT_NEAR(hidden->time - shown, HouseAdSettings::INTERSTITIAL_SECONDS, 2 * FRAME);
    EXPECT_FALSE(n.IsShowingAd());
    StepFrames(1);
    EXPECT_EQ(scene().Find("HouseAdCanvas/Card"), nullptr);
}

TEST_F(HouseAdNetworkTest, WithAPlayerTheCardWaitsForTheCloseControl) {
    // Headless runs close a card by themselves, so this has to be off for the card to stay until
    // someone closes it.
    engine.application().headless = false;
    HouseAdNetwork& n = Make();
    Initialize(n);
    LoadBoth(n);
    n.ShowInterstitial(INTERSTITIAL);
    StepSeconds(1);
    n.CloseAd();  // too early for an interstitial
    EXPECT_TRUE(n.IsShowingAd());
    EventSystem::Click(*scene().Find("HouseAdCanvas/Card"));
    StepFrames(1);
    EXPECT_EQ(heard.back().what, "interstitial clicked " + INTERSTITIAL);
    // Eleven seconds in all, well past the five of the countdown: its end brings up the close
    // control but leaves the card open.
    StepSeconds(10);
    EXPECT_TRUE(n.IsShowingAd());
    ASSERT_NE(Close(), nullptr);
    EXPECT_TRUE(EventSystem::Click(*Close()));
    EXPECT_FALSE(n.IsShowingAd());
    EXPECT_EQ(heard.back().what, "interstitial clicked " + INTERSTITIAL) << "hidden comes in a later frame";
    StepFrames(1);
    EXPECT_EQ(heard.back().what, "interstitial hidden " + INTERSTITIAL);
}

TEST_F(HouseAdNetworkTest, ARewardedAdGrantsItsRewardWhenTheCountdownRunsOutAndNotWhenClosedEarly) {
    HouseAdSettings s;
    s.adDuration = 2.0f;
    HouseAdNetwork& n = Make(s);
    Initialize(n);
    LoadBoth(n);
    n.ShowRewardedAd(REWARDED);
    StepSeconds(2.5);
    EXPECT_EQ(What(), (std::vector<std::string>{"rewarded displayed " + REWARDED, "reward " + REWARDED,
                                                "rewarded hidden " + REWARDED}));
    // The reward must come in an earlier frame than hidden, so a listener that reacts to hidden
    // already knows whether the reward was earned.
    EXPECT_LT(Find("reward " + REWARDED)->frame, Find("rewarded hidden " + REWARDED)->frame);

    heard.clear();
    n.LoadRewardedAd(REWARDED);
    StepSeconds(2.1);
    heard.clear();
    n.ShowRewardedAd(REWARDED);
    StepSeconds(1);
    ASSERT_NE(Close(), nullptr) << "a rewarded ad can be skipped at once";
    EXPECT_EQ(Close()->GetComponentInChildren<Text>()->text, "Skip");
    EventSystem::Click(*Close());
    // One second before the skip and three after it go past the 2-second countdown, so a countdown
    // left running would show up here as a reward.
    StepSeconds(3);
    EXPECT_EQ(What(), (std::vector<std::string>{"rewarded displayed " + REWARDED, "rewarded hidden " + REWARDED}));
}

TEST_F(HouseAdNetworkTest, AShowWithoutAnAdFailsToDisplayInALaterFrame) {
    HouseAdNetwork& n = Make();
    Initialize(n);
    heard.clear();
    n.ShowInterstitial(INTERSTITIAL);
    EXPECT_TRUE(heard.empty());
    StepFrames(1);
    EXPECT_EQ(What(), std::vector<std::string>{"interstitial displayFailed " + INTERSTITIAL + " -24"});
}

TEST_F(HouseAdNetworkTest, TheBannerIsAStripAtTheBottomCentre) {
    HouseAdNetwork& n = Make();
    Initialize(n);
    heard.clear();
    n.ShowBanner(BANNER);
    EXPECT_EQ(scene().Find("HouseAdCanvas/Banner"), nullptr) << "a banner must be created first";
    n.CreateBanner(BANNER, BannerPosition::BottomCenter);
    n.SetBannerBackgroundColor(BANNER, Color::White());
    n.ShowBanner(BANNER);
    SceneObject* banner = scene().Find("HouseAdCanvas/Banner");
    ASSERT_NE(banner, nullptr);
    StepSeconds(2.1);
    EXPECT_EQ(What(), std::vector<std::string>{"banner loaded " + BANNER});
    // Screen y grows upwards from the bottom edge, so a y near 0 puts the strip at the foot of the
    // screen.
    Rect r = banner->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.center().x, engine.application().screenWidth / 2.0f, 0.5f);
    EXPECT_NEAR(r.y, 0, 0.5f);
    EXPECT_LT(r.height, engine.application().screenHeight * 0.15f);

    auto* events = engine.FindModule<EventSystem>();
    events->Tap(r.center());
    events->Tap(r.center());
    StepFrames(1);
    EXPECT_EQ(What().size(), 3u);
    EXPECT_EQ(What().back(), "banner clicked " + BANNER);

    n.HideBanner(BANNER);
    EXPECT_EQ(scene().Find("HouseAdCanvas/Banner"), nullptr);
}

TEST_F(HouseAdNetworkTest, TheDebuggerListsUnitsWithKeysAndIdsMasked) {
    HouseAdNetwork& n = Make();
    Initialize(n);
    // The load is left unfinished so that the report first shows the unit as Loading. After 2.1
    // seconds the same Text component must read Ready, without the debugger being opened again.
    n.LoadInterstitial(INTERSTITIAL);
    n.SetHasUserConsent(true);
    n.ShowMediationDebugger();
    auto* report = scene().Find("HouseAdCanvas/Debugger/Report")->GetComponent<Text>();
    EXPECT_NE(report->text.find("Interstitial ****77c1: Loading"), std::string::npos) << report->text;
    EXPECT_NE(report->text.find("SDK key: ****41a8"), std::string::npos);
    EXPECT_NE(report->text.find("Has user consent: yes"), std::string::npos);
    StepSeconds(2.1);
    EXPECT_NE(report->text.find("Interstitial ****77c1: Ready"), std::string::npos) << "kept up to date";
    for (const std::string& secret : {KEY, INTERSTITIAL}) EXPECT_EQ(report->text.find(secret), std::string::npos);

    EXPECT_EQ(HouseAdNetwork::MaskSecret(""), "(none)");
    // An eight-character value is hidden completely: showing its last four would give away half of
    // it.
    EXPECT_EQ(HouseAdNetwork::MaskSecret("short-id"), "****");
    EventSystem::Click(*scene().Find("HouseAdCanvas/Debugger/Close"));
    EXPECT_EQ(scene().Find("HouseAdCanvas/Debugger"), nullptr);
}

TEST_F(HouseAdNetworkTest, NothingLogsTheKey) {
    HouseAdNetwork& n = Make();
    Initialize(n);
    LoadBoth(n);
    n.ShowMediationDebugger();
    n.ShowRewardedAd(REWARDED);
    // Twenty seconds outlast the 15-second default of a rewarded ad, so the log covers the show
    // through to its end.
    StepSeconds(20);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(KEY), std::string::npos) << line;
}

TEST_F(HouseAdNetworkTest, TheFlagsAreCheckedAndRead) {
    // Runs the check registered for a flag; an empty answer means the value is accepted, and other
    // text is the complaint. A name that is not registered gives text as well, so the lines
    // expecting acceptance would fail.
    auto check = [](const std::string& name, const std::string& value) {
        for (const auto& f : HostExtensions::Flags())
            if (f.name == name) return f.check(value);
        return std::string("no such flag");
    };
    EXPECT_EQ(check("--ad-consent", "applies"), "");
    EXPECT_EQ(check("--ad-consent", "not-applies"), "");
    EXPECT_EQ(check("--ad-consent", "unknown"), "");
    EXPECT_NE(check("--ad-consent", "yes"), "");
    EXPECT_EQ(check("--ad-fill", "0"), "");
    EXPECT_EQ(check("--ad-fill", "0.25"), "");
    // The fill rate is a share from 0 to 1. nan needs its own case because ordered comparisons
    // with it are false, so a plain test for too small or too large would let it through.
    EXPECT_NE(check("--ad-fill", "1.5"), "");
    EXPECT_NE(check("--ad-fill", "nan"), "");
    EXPECT_NE(check("--ad-fill", "half"), "");
    EXPECT_EQ(check("--ad-duration", "0.5"), "");
    EXPECT_NE(check("--ad-duration", "-1"), "");

    HostOptions o;
    // One --ad-duration value replaces both countdowns: 3 seconds for either kind. Without it each
    // kind keeps its own default, 5 and 15.
    o.values = {{"--ad-consent", "not-applies"}, {"--ad-fill", "0.25"}, {"--ad-duration", "3"}};
    HouseAdSettings s = HouseAdSettings::FromOptions(o);
    EXPECT_EQ(s.consent, ConsentDialogState::DoesNotApply);
    EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(s.InterstitialSeconds(), 3.0f);
    EXPECT_FLOAT_EQ(s.RewardedSeconds(), 3.0f);
    HouseAdSettings d = HouseAdSettings::FromOptions(HostOptions{});
    EXPECT_FLOAT_EQ(d.fillRate, 1.0f);
    EXPECT_FLOAT_EQ(d.InterstitialSeconds(), 5.0f);
    EXPECT_FLOAT_EQ(d.RewardedSeconds(), 15.0f);
}

}  // namespace
}  // namespace mf
