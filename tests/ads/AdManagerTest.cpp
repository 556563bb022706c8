// The ad state machine over a scripted adapter: start-up, retries, shows, anomalies, reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ScriptedAdapter.hpp"
#include "ads/AdManager.hpp"
#include "platform/sdk/AttributionService.hpp"
#include "platform/sdk/FakeAttributionSdk.hpp"
#include "support/EngineFixture.hpp"

namespace {

using Orbel::AdManager;
using Error = AdManager::ErrorType;
using State = AdManager::StateType;
using adtest::Callback;
using adtest::Callbacks;
using adtest::ScriptedAdapter;

// Drives an AdManager from both sides: a test calls its public requests, then emits the adapter's
// callbacks by hand, so it decides when a load, display, reward or hide is reported. Results come
// back through return values, end callbacks, the errorEvents sink and the captured log. Time
// passes when a test runs engine frames. The adapter pointer is null until Init has run, and shows
// are accepted after a successful Start. Tests that compare several configurations build a fresh
// manager per case, so that counts and states do not carry over.
class AdManagerTest : public mf::test::EngineFixture {
protected:
    AdManagerTest() : ads(engine, std::make_unique<adtest::RecordingSink>(errorEvents)) {}

    // The manager owns the adapter. The raw pointer kept here is a view for the test, valid while
    // the manager holds that adapter, and it is already set when InitializeWith returns.
    void Init(const std::string& tenjinKey = {}) {
        ads.InitializeWith(
            [this](const Callbacks& cb) {
                auto a = std::make_unique<ScriptedAdapter>(cb);
                // Taken before the unique_ptr is handed over, since afterwards the manager gives
                // no access to the adapter that this fixture uses.
                adapter = a.get();
                return a;
            },
            tenjinKey);
    }
    // Online, Start requests one load of each kind, so the load counters in the tests begin at 1
    // and the reload after a finished show makes 2.
    void InitAndStart(int steps = 0) {
        Init();
        ASSERT_EQ(ads.Start(steps), Error::None);
        ASSERT_EQ(ads.State(), State::Idle);
    }
    // One engine frame followed by the manager's tick, as the service container does it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The engine goes first, so that the clock has moved and posted callbacks have run
            // before the manager looks at its timers.
            engine.Frame(FRAME);
            ads.Update();
        }
    }
    // Rounds to the nearest frame instead of truncating: a quotient of 29.9999 gives 30 frames,
    // where a plain cast would give 29.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / FRAME))); }
    // Unscaled time, so measured gaps do not depend on the engine's time scale.
    double Now() { return engine.time().unscaledTime; }
    // Every interstitial load fails a frame later, as a network would report it.
    void FailInterstitialLoads(std::vector<double>& loadTimes) {
        adapter->onLoadInterstitial = [this, &loadTimes] {
            loadTimes.push_back(Now());
            // Posted rather than emitted on the spot, so the manager's load call has returned
            // before the failure reaches it.
            engine.mainThread().Post([this] { adapter->Emit(&Callbacks::OnInterstitialLoadFailed); });
        };
    }
    // N times give N - 1 gaps: {3, 6, 10} becomes {3, 4}. An empty list or a single time gives no
    // gap.
    static std::vector<double> Gaps(const std::vector<double>& times) {
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
    // Shows an interstitial to its end and returns its outcome.
    Error PlayInterstitial() {
        std::optional<Error> outcome;
        EXPECT_EQ(ads.ShowInterstitial(nullptr, [&](Error e) { outcome = e; }), Error::None);
        adapter->Emit(&Callbacks::OnInterstitialDisplayed);
        adapter->Emit(&Callbacks::OnInterstitialHidden);
        return outcome.value_or(Error::Unknown);
    }

    // Declared before ads: members are built in order and destroyed in reverse, so the vector
    // exists before the sink that records into it and outlives the manager owning that sink.
    std::vector<std::string> errorEvents;
    AdManager ads;
    ScriptedAdapter* adapter = nullptr;
    mf::LogCapture log;
};

TEST_F(AdManagerTest, StartNeedsAnAdapterThatIsReady) {
    EXPECT_EQ(ads.Start(0), Error::NotInitiailized);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.Start: NotInitiailized"));
    Init();
    adapter->sdkReady = false;
    // A start refused for this reason leaves the manager in Initializing with no load requested,
    // and the same call can simply be repeated once the SDK is ready.
    EXPECT_EQ(ads.Start(0), Error::SdkNotReady);
    EXPECT_EQ(ads.LastError(), Error::SdkNotReady);
    EXPECT_EQ(ads.State(), State::Initializing);
    EXPECT_EQ(adapter->interstitialLoads, 0);

    adapter->sdkReady = true;
    EXPECT_EQ(ads.Start(0), Error::None);
    EXPECT_EQ(ads.State(), State::Idle);
    EXPECT_EQ(adapter->starts, 1);
    EXPECT_EQ(adapter->interstitialLoads, 1);
    EXPECT_EQ(adapter->rewardedLoads, 1);
    // A second start changes nothing.
    EXPECT_EQ(ads.Start(0), Error::None);
    EXPECT_EQ(adapter->starts, 1);
}

// A refusal is delivered twice, as the return value and through the end callback, and the callback
// runs before the call returns. It holds both without an adapter and with one that has not been
// started.
TEST_F(AdManagerTest, RequestsBeforeStartAreRefusedAtOnce) {
    std::vector<Error> ends;
    auto end = [&](Error e) { ends.push_back(e); };
    EXPECT_EQ(ads.ShowInterstitial(nullptr, end), Error::NotInitiailized);
    Init();
    EXPECT_EQ(ads.ShowRewarded(nullptr, end), Error::NotInitiailized);
    EXPECT_EQ(ends, (std::vector<Error>{Error::NotInitiailized, Error::NotInitiailized}));
    EXPECT_EQ(ads.StartBanner(), Error::NotInitiailized);
    // StartBanner logs its refusal under the name ShowBanner, so a search of the log has to use
    // that name.
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.ShowBanner: NotInitiailized"));
    EXPECT_EQ(ads.HideBanner(), Error::NotInitiailized);
    EXPECT_EQ(ads.ShowMediationDebugger(), Error::NotInitiailized);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.ShowMediationDebugger: NotInitiailized"));
    EXPECT_FALSE(ads.RewardedReady());
    // Before the start, readiness is answered without asking the adapter.
    EXPECT_EQ(adapter->rewardedReadyQueries, 0);
    // These refusals go to the log and the caller but not to the error sink.
    EXPECT_TRUE(errorEvents.empty());
}

TEST_F(AdManagerTest, RetryDelaysFollowTheExponentialSteps) {
    struct Case {
        int steps;
        std::vector<double> gaps;
    };
    // Zero steps give a constant 3 s delay, and -1 behaves the same. With three steps the delay is
    // 2^n seconds for the nth failure, with n capped at 3: 2, 4, 8, then 8 again.
    for (const Case& c : {Case{0, {3, 3, 3, 3, 3}}, Case{3, {2, 4, 8, 8, 8}}, Case{-1, {3, 3}}}) {
        SCOPED_TRACE(c.steps);
        // A new manager per case starts from a fail count of zero. The null sink is accepted;
        // these cases look at timing and the last error.
        AdManager manager(engine, std::unique_ptr<Orbel::AdAnalyticsSink>());
        ScriptedAdapter* a = nullptr;
        manager.InitializeWith([&](const Callbacks& cb) {
            auto p = std::make_unique<ScriptedAdapter>(cb);
            a = p.get();
            return p;
        });
        std::vector<double> loads;
        // Installed before Start, so the start's own load is the first recorded time and the first
        // gap measures the first retry.
        a->onLoadInterstitial = [&] {
            loads.push_back(Now());
            engine.mainThread().Post([&] { a->Emit(&Callbacks::OnInterstitialLoadFailed); });
        };
        ASSERT_EQ(manager.Start(c.steps), Error::None);
        // Five gaps need six loads, so the loop runs on while the number of loads is not yet
        // greater than the number of gaps.
        while (loads.size() <= c.gaps.size()) {
            engine.Frame(FRAME);
            manager.Update();
        }
        engine.Frame(FRAME);  // the last posted failure, while its adapter still exists
        auto gaps = Gaps(loads);
        // An assertion that stops the test, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(gaps.size(), c.gaps.size());
        // The failure arrives a frame after the load; the timer starts then.
        for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], c.gaps[i] + FRAME, 1.5 * FRAME) << i;
        EXPECT_EQ(manager.LastError(), Error::InterstitialLoadFailed);
    }
}

TEST_F(AdManagerTest, ASuccessfulLoadLeavesNoRetryAndTheFailCountResetsOnlyWithAShow) {
    InitAndStart(3);
    std::vector<double> loads;
    // The hook comes after the start, so loads holds retries only, while interstitialLoads on the
    // adapter also counts the start's load.
    FailInterstitialLoads(loads);
    adapter->Emit(&Callbacks::OnInterstitialLoadFailed);  // the start's load: retry in 2 s
    // The retry fires at about 2 s and fails a frame later. The rest of the 2.5 s is slack, so the
    // 4 s timer is already running when the next wait begins.
    Seconds(2.5);
    ASSERT_EQ(loads.size(), 1u);                           // second failure: retry in 4 s
    adapter->onLoadInterstitial = nullptr;                 // this one succeeds
    // Load 3 is due about 6 s after the first failure, and 2.5 + 4.5 = 7 s passes that point. With
    // the hook gone, nothing reports it as failed.
    Seconds(4.5);
    ASSERT_EQ(adapter->interstitialLoads, 3);
    // Far longer than the 8 s maximum delay for three steps, so a forgotten timer would show up as
    // a fourth load.
    Seconds(60);
    EXPECT_EQ(adapter->interstitialLoads, 3) << "no retry is pending after a load that did not fail";

    // Two failures happened without a show: the next one waits 2^3 s.
    adapter->Emit(&Callbacks::OnInterstitialLoadFailed);
    // The two waits bracket the 8 s delay: nothing at 7.5 s, the load by 8.5 s. A count reset by
    // the successful load would have retried after 2 s.
    Seconds(7.5);
    EXPECT_EQ(adapter->interstitialLoads, 3);
    Seconds(1);
    EXPECT_EQ(adapter->interstitialLoads, 4);

    // A show resets the count: the next failure waits 2 s again.
    EXPECT_EQ(PlayInterstitial(), Error::None);
    // The fifth load is the reload that follows the end of the show.
    EXPECT_EQ(adapter->interstitialLoads, 5);
    adapter->Emit(&Callbacks::OnInterstitialLoadFailed);
    Seconds(2.1);
    EXPECT_EQ(adapter->interstitialLoads, 6);
}

// The delayed load runs on its own timer, whatever the state: it fires after 0.5 s although a
// rewarded ad is still waiting to be displayed, and it leaves that wait untouched.
TEST_F(AdManagerTest, DelayedLoadsFireWhileAShowIsInFlight) {
    InitAndStart();
    ASSERT_EQ(ads.ShowRewarded(nullptr, nullptr), Error::None);
    ads.DelayLoadInterstitial(0.5f);
    Seconds(0.6);
    EXPECT_EQ(adapter->interstitialLoads, 2);
    EXPECT_EQ(ads.State(), State::WaitingRewarded);
}

TEST_F(AdManagerTest, OfflineLoadsCountAsFailuresAndAreRetried) {
    engine.application().internetReachability = mf::NetworkReachability::NotReachable;
    InitAndStart();
    EXPECT_EQ(adapter->interstitialLoads, 0);
    // Both loads fail without reaching the adapter. The rewarded error is the one left, because
    // its failure is recorded after the interstitial's.
    EXPECT_EQ(ads.LastError(), Error::RewardedLoadFailed);
    // The first retry comes at about 3 s, still offline, so it counts as another failure and sets
    // the next timer. The second comes at about 6 s, within 3.1 + 3.1 = 6.2 s, and finds the
    // network back.
    Seconds(3.1);
    EXPECT_EQ(adapter->interstitialLoads, 0);
    engine.application().internetReachability = mf::NetworkReachability::ReachableViaLocalAreaNetwork;
    Seconds(3.1);
    EXPECT_EQ(adapter->interstitialLoads, 1);
    EXPECT_EQ(adapter->rewardedLoads, 1);
}

TEST_F(AdManagerTest, RewardedWhileAnInterstitialPlaysIsRefusedAndTheInterstitialEndsLater) {
    InitAndStart();
    std::vector<std::string> order;
    ASSERT_EQ(ads.ShowInterstitial([&] { order.push_back("begin"); },
                                   [&](Error e) { order.push_back("interstitial " + AdManager::ErrorName(e)); }),
              Error::None);
    adapter->Emit(&Callbacks::OnInterstitialDisplayed);
    // The refused request gets its end callback at once and no begin callback. It must not replace
    // the callbacks stored for the interstitial, which are still needed when that ad is hidden.
    EXPECT_EQ(ads.ShowRewarded([&] { order.push_back("rewarded begin"); },
                               [&](Error e) { order.push_back("rewarded " + AdManager::ErrorName(e)); }),
              Error::AlreadyPlaying);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "rewarded AlreadyPlaying"}));
    EXPECT_EQ(errorEvents, (std::vector<std::string>{"AdManager: ShowRewarded busy. state=PlayingInterstitial"}));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.ShowRewarded: AlreadyPlaying"));
    EXPECT_EQ(adapter->rewardedShows, 0);

    adapter->Emit(&Callbacks::OnInterstitialHidden);
    EXPECT_EQ(order.back(), "interstitial None");
    EXPECT_EQ(ads.State(), State::Idle);
    EXPECT_EQ(adapter->interstitialLoads, 2);
}

TEST_F(AdManagerTest, RewardedOutcomeDependsOnTheRewardAndTheState) {
    struct Case {
        const char* name;
        std::vector<Callback> events;
        Error outcome;
        // Kept apart from the outcome because the two can differ: outcome is what the end callback
        // receives, lastError is what the manager records.
        Error lastError;
        size_t errorEvents;
    };
    // Closing before the reward gives the caller Skipped but is not recorded as an error. Without
    // a displayed event, both the reward and the hidden event arrive in the waiting state: each is
    // reported, hence 2 events, and the outcome is Skipped although a reward came first.
    const std::vector<Case> cases = {
        {"closed after reward", {&Callbacks::OnRewardedDisplayed, &Callbacks::OnRewardedReceivedReward,
                                 &Callbacks::OnRewardedHidden}, Error::None, Error::None, 0},
        {"closed before reward", {&Callbacks::OnRewardedDisplayed, &Callbacks::OnRewardedHidden},
         Error::Skipped, Error::None, 0},
        {"hidden without displayed", {&Callbacks::OnRewardedReceivedReward, &Callbacks::OnRewardedHidden},
         Error::Skipped, Error::Skipped, 2},
        {"failed to display", {&Callbacks::OnRewardedFailedToDisplay}, Error::RewardedDisplayFailed,
         Error::RewardedDisplayFailed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> events;
        AdManager m(engine, std::make_unique<adtest::RecordingSink>(events));
        ScriptedAdapter* a = nullptr;
        m.InitializeWith([&](const Callbacks& cb) {
            auto p = std::make_unique<ScriptedAdapter>(cb);
            a = p.get();
            return p;
        });
        ASSERT_EQ(m.Start(0), Error::None);
        int begins = 0;
        std::vector<Error> ends;
        ASSERT_EQ(m.ShowRewarded([&] { ++begins; }, [&](Error e) { ends.push_back(e); }), Error::None);
        for (Callback cb : c.events) a->Emit(cb);
        // Comparing the whole vector also proves that the end callback ran exactly once.
        EXPECT_EQ(ends, std::vector<Error>{c.outcome});
        EXPECT_EQ(m.LastError(), c.lastError);
        EXPECT_EQ(events.size(), c.errorEvents);
        EXPECT_EQ(m.State(), State::Idle);
        // One load from the start and one after the show, whichever way the show ended.
        EXPECT_EQ(a->rewardedLoads, 2);
        EXPECT_EQ(begins, c.events.front() == &Callbacks::OnRewardedDisplayed ? 1 : 0);
        // Nothing arriving later reaches the finished request.
        a->Emit(&Callbacks::OnRewardedHidden);
        EXPECT_EQ(ends.size(), 1u);
    }
}

TEST_F(AdManagerTest, HiddenWhileWaitingEndsSkippedWithOneErrorEvent) {
    InitAndStart();
    std::vector<Error> ends;
    bool begun = false;
    ASSERT_EQ(ads.ShowInterstitial([&] { begun = true; }, [&](Error e) { ends.push_back(e); }), Error::None);
    adapter->Emit(&Callbacks::OnInterstitialHidden);
    EXPECT_EQ(ends, std::vector<Error>{Error::Skipped});
    EXPECT_FALSE(begun);
    EXPECT_EQ(ads.LastError(), Error::Skipped);
    // The text names the state in which the event arrived, not the Idle state that follows.
    EXPECT_EQ(errorEvents, (std::vector<std::string>{"AdManager: OnInterstitialHidden state=WaitingInterstitial"}));
    // A late displayed event is reported and applied, but finds no callback.
    adapter->Emit(&Callbacks::OnInterstitialDisplayed);
    // The event still moves the state to PlayingInterstitial, but the earlier end has already
    // dropped the request's callbacks, so begun stays false.
    EXPECT_EQ(ads.State(), State::PlayingInterstitial);
    EXPECT_FALSE(begun);
    EXPECT_EQ(errorEvents.back(), "AdManager: OnInterstitialDisplayed state=Idle");
}

// The click limit is per show and starts again with the next one: two clicks on the interstitial
// and two on the rewarded ad give one each. Banner clicks have no such limit and pass even while a
// rewarded ad is playing.
TEST_F(AdManagerTest, OneClickIsForwardedPerShowAndEveryBannerClick) {
    InitAndStart();
    std::vector<AdManager::AdType> clicks;
    ads.SetClickCallback([&](AdManager::AdType t) { clicks.push_back(t); });
    ASSERT_EQ(ads.ShowInterstitial(nullptr, nullptr), Error::None);
    adapter->Emit(&Callbacks::OnInterstitialDisplayed);
    adapter->Emit(&Callbacks::OnInterstitialClicked);
    adapter->Emit(&Callbacks::OnInterstitialClicked);
    adapter->Emit(&Callbacks::OnInterstitialHidden);
    ASSERT_EQ(ads.ShowRewarded(nullptr, nullptr), Error::None);
    adapter->Emit(&Callbacks::OnRewardedDisplayed);
    adapter->Emit(&Callbacks::OnRewardedClicked);
    adapter->Emit(&Callbacks::OnRewardedClicked);
    adapter->Emit(&Callbacks::OnBannerClicked);
    adapter->Emit(&Callbacks::OnBannerClicked);
    using T = AdManager::AdType;
    EXPECT_EQ(clicks, (std::vector<T>{T::Interstitial, T::Rewarded, T::Banner, T::Banner}));
    EXPECT_TRUE(errorEvents.empty());

    int loaded = 0;
    ads.SetBannerLoadedCallback([&] { ++loaded; });
    adapter->Emit(&Callbacks::OnBannerLoaded);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdManagerTest, RewardedReadyIsCachedForASecondAndFalseOutsideIdle) {
    InitAndStart();
    adapter->rewardedReady = false;
    EXPECT_FALSE(ads.RewardedReady());
    adapter->rewardedReady = true;
    Seconds(0.5);
    EXPECT_FALSE(ads.RewardedReady()) << "the first answer holds for a second";
    EXPECT_EQ(adapter->rewardedReadyQueries, 1);
    // Together with the first wait this makes 1.1 s since the query, so the cached answer has
    // expired and the adapter is asked a second time.
    Seconds(0.6);
    EXPECT_TRUE(ads.RewardedReady());
    EXPECT_EQ(adapter->rewardedReadyQueries, 2);

    // ShowRewarded asks the adapter directly, not the cache.
    adapter->rewardedReady = false;
    // This refusal leaves the manager idle, which is why the interstitial request just below can
    // be accepted.
    EXPECT_EQ(ads.ShowRewarded(nullptr, nullptr), Error::NotLoaded);
    adapter->rewardedReady = true;
    ASSERT_EQ(ads.ShowInterstitial(nullptr, nullptr), Error::None);
    // Taken after both show requests, since those may query the adapter themselves.
    int queries = adapter->rewardedReadyQueries;
    // Two seconds outlast the cache, so an unchanged query count shows that the state alone
    // decides the answer outside Idle.
    Seconds(2);
    EXPECT_FALSE(ads.RewardedReady());
    EXPECT_EQ(adapter->rewardedReadyQueries, queries);
}

TEST_F(AdManagerTest, LoadFailReportsOncePerPowerOfTen) {
    InitAndStart();
    adapter->interstitialReady = false;
    auto failTo = [&](int sum, int& now) {
        // Rewarded failures raise the count that an interstitial request reports, so both kinds
        // share one counter. The running total is passed by reference, so each call adds just the
        // missing failures.
        for (; now < sum; ++now) adapter->Emit(&Callbacks::OnRewardedLoadFailed);
    };
    int fails = 0;
    std::vector<Error> ends;
    // The totals fall into buckets 0, 10, 10 and 100. Going from 3 to 5 stays in the same bucket,
    // so four refusals give three reports, while the caller hears of all four.
    for (int sum : {0, 3, 5, 12}) {
        failTo(sum, fails);
        EXPECT_EQ(ads.ShowInterstitial(nullptr, [&](Error e) { ends.push_back(e); }), Error::NotLoaded);
    }
    EXPECT_EQ(errorEvents, (std::vector<std::string>{"AdManager: ShowInterstitial notLoaded failCount < 0",
                                                     "AdManager: ShowInterstitial notLoaded failCount < 10",
                                                     "AdManager: ShowInterstitial notLoaded failCount < 100"}));
    EXPECT_EQ(ends, std::vector<Error>(4, Error::NotLoaded));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.ShowInterstitial: NotLoaded"));
    // The bucket never goes down: 100 more would be needed for the next report.
    failTo(99, fails);
    ads.ShowInterstitial(nullptr, nullptr);
    EXPECT_EQ(errorEvents.size(), 3u);
}

// The result is the smallest power of ten that is not below x, so exact powers map to themselves
// and 11 goes up to 100. Zero and negative values give 0.
TEST_F(AdManagerTest, CeilToLog10) {
    const std::vector<std::pair<int, int>> cases = {{-4, 0}, {0, 0},      {1, 1},          {2, 10},
                                                    {10, 10}, {11, 100},   {100, 100},      {101, 1000},
                                                    {1000, 1000}, {99999, 100000}, {1000000, 1000000}};
    for (auto [x, want] : cases) EXPECT_EQ(AdManager::CeilToLog10(x), want) << x;
}

TEST_F(AdManagerTest, TimeoutsAndDisconnectionAreNamedInEveryErrorText) {
    InitAndStart();
    std::vector<Error> ends;
    ASSERT_EQ(ads.ShowRewarded(nullptr, [&](Error e) { ends.push_back(e); }), Error::None);
    Error before = ads.LastError();
    // A timeout ends the request through its callback and triggers a reload, but the last error
    // stays as it was.
    ads.OnTimeout();
    EXPECT_EQ(ends, std::vector<Error>{Error::Timeout});
    EXPECT_EQ(ads.State(), State::Idle);
    EXPECT_EQ(ads.LastError(), before);
    EXPECT_EQ(adapter->rewardedLoads, 2);
    // The count in the text covers earlier timeouts only: the first report has none, the second
    // says timeout=1, and later events say timeout=2.
    ads.OnTimeout();  // in Idle: only the report
    EXPECT_EQ(errorEvents, (std::vector<std::string>{"AdManager: OnTimeout state=WaitingRewarded",
                                                     "AdManager: OnTimeout state=Idle timeout=1"}));
    adapter->Emit(&Callbacks::OnRewardedHidden);
    EXPECT_EQ(errorEvents.back(), "AdManager: OnRewardedHidden state=Idle timeout=2");
    EXPECT_EQ(ends.size(), 1u);

    engine.application().internetReachability = mf::NetworkReachability::NotReachable;
    ads.ShowInterstitial(nullptr, nullptr);
    // The first request is accepted even offline, because the ad is already loaded. The second
    // finds it waiting and produces the busy report that carries both suffixes.
    ads.ShowInterstitial(nullptr, nullptr);
    EXPECT_EQ(errorEvents.back(), "AdManager: ShowInterstitial busy. state=WaitingInterstitial timeout=2 disconnected");
}

TEST_F(AdManagerTest, NothingLoadedWhileOfflineStaysSilent) {
    InitAndStart();
    adapter->interstitialReady = false;
    engine.application().internetReachability = mf::NetworkReachability::NotReachable;
    // Online, the same request with no failures would report the bucket 0 text. Being offline is
    // what suppresses it here; unexpected events are still reported, with the suffix added.
    EXPECT_EQ(ads.ShowInterstitial(nullptr, nullptr), Error::NotLoaded);
    EXPECT_TRUE(errorEvents.empty());
    adapter->Emit(&Callbacks::OnInterstitialFailedToDisplay);
    EXPECT_EQ(errorEvents.front(), "AdManager: OnInterstitialFailedToDisplay disconnected");
}

TEST_F(AdManagerTest, BannerStartsOnceUntilHidden) {
    InitAndStart();
    // Hiding a banner that was not started succeeds without calling the adapter, and a repeated
    // start is absorbed the same way. Hiding a running banner allows the next start through.
    EXPECT_EQ(ads.HideBanner(), Error::None);
    EXPECT_EQ(adapter->bannerHides, 0);
    EXPECT_EQ(ads.StartBanner(), Error::None);
    EXPECT_EQ(ads.StartBanner(), Error::None);
    EXPECT_EQ(adapter->bannerStarts, 1);
    EXPECT_EQ(ads.HideBanner(), Error::None);
    EXPECT_EQ(ads.StartBanner(), Error::None);
    EXPECT_EQ(adapter->bannerStarts, 2);
    EXPECT_EQ(adapter->bannerHides, 1);
    EXPECT_EQ(ads.ShowMediationDebugger(), Error::None);
    EXPECT_EQ(adapter->debuggerShows, 1);
}

TEST_F(AdManagerTest, AnEndCallbackMayAskForTheNextAd) {
    InitAndStart();
    std::vector<std::string> order;
    auto second = [&] {
        EXPECT_EQ(ads.ShowRewarded([&] { order.push_back("rewarded begin"); },
                                   [&](Error e) { order.push_back("rewarded " + AdManager::ErrorName(e)); }),
                  Error::None);
    };
    // The second request is made from inside the first one's end callback. The manager therefore
    // has to be idle, with the old callbacks released, before it calls back, and must not touch
    // the state afterwards, or it would overwrite WaitingRewarded.
    ASSERT_EQ(ads.ShowInterstitial(nullptr,
                                   [&](Error e) {
                                       order.push_back("interstitial " + AdManager::ErrorName(e));
                                       second();
                                   }),
              Error::None);
    adapter->Emit(&Callbacks::OnInterstitialDisplayed);
    adapter->Emit(&Callbacks::OnInterstitialHidden);
    EXPECT_EQ(ads.State(), State::WaitingRewarded);
    adapter->Emit(&Callbacks::OnRewardedDisplayed);
    adapter->Emit(&Callbacks::OnRewardedReceivedReward);
    adapter->Emit(&Callbacks::OnRewardedHidden);
    EXPECT_EQ(order, (std::vector<std::string>{"interstitial None", "rewarded begin", "rewarded None"}));
}

TEST_F(AdManagerTest, UpdateTicksTheAdapterOnlyOnceStarted) {
    Init();
    Frames(3);
    EXPECT_EQ(adapter->updates, 0);
    ASSERT_EQ(ads.Start(0), Error::None);
    Frames(3);
    EXPECT_EQ(adapter->updates, 3);
}

TEST_F(AdManagerTest, AttributionConnectsWithConsentAndSendsEvents) {
    // The engine owns the module and its SDK; the reference is kept to read the recorded calls and
    // to switch the instance off later.
    auto& attribution = *static_cast<mf::FakeAttributionSdk*>(
        engine.AddModule<mf::AttributionService>(std::make_unique<mf::FakeAttributionSdk>()).sdk());
    EXPECT_FALSE(ads.SendTenjinCustomEvent("level"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.SendTenjinCustomEvent: not initialized."));

    Init();
    ASSERT_EQ(ads.Start(0), Error::None);
    EXPECT_TRUE(attribution.calls.empty()) << "no key, no attribution";
    EXPECT_FALSE(ads.SendTenjinCustomEvent("level"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.SendTenjinCustomEvent: tenjinApiKey is empty."));

    // Covers the three answers: required, not required and unknown. Opt-in is sent for the first
    // alone, while connecting happens for all of them.
    for (std::optional<bool> consent : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        attribution.calls.clear();
        AdManager m(engine, std::unique_ptr<Orbel::AdAnalyticsSink>());
        m.InitializeWith(
            [&](const Callbacks& cb) {
                auto a = std::make_unique<ScriptedAdapter>(cb);
                a->consent = consent;
                return a;
            },
            "attribution-key");
        ASSERT_EQ(m.Start(0), Error::None);
        // Resuming repeats the whole connection, so the expected list is the start's sequence
        // twice over.
        m.OnApplicationResume();
        std::vector<std::string> want = {"GetInstance", "Connect", "GetInstance", "Connect"};
        if (consent == true) want = {"GetInstance", "OptIn", "Connect", "GetInstance", "OptIn", "Connect"};
        EXPECT_EQ(attribution.calls, want);
        attribution.calls.clear();
        EXPECT_TRUE(m.SendTenjinCustomEvent("level_10"));
        EXPECT_EQ(attribution.calls, (std::vector<std::string>{"GetInstance", "SendEvent level_10"}));
    }

    attribution.giveInstance = false;
    AdManager m(engine, std::unique_ptr<Orbel::AdAnalyticsSink>());
    m.InitializeWith([&](const Callbacks& cb) { return std::make_unique<ScriptedAdapter>(cb); }, "attribution-key");
    // This manager is initialised but not started, and the call still gets as far as asking for an
    // instance, so sending an event does not depend on Start.
    EXPECT_FALSE(m.SendTenjinCustomEvent("x"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AdManager.SendTenjinCustomEvent: Tenjin.getInstance() failed."));
}

TEST_F(AdManagerTest, NeedsGdprConsentIsUnknownUntilTheSdkIsReady) {
    EXPECT_EQ(ads.NeedsGdprConsent(), std::nullopt);
    Init();
    adapter->consent = true;
    adapter->sdkReady = false;
    // The adapter already holds an answer here, yet it is withheld until the SDK reports ready.
    EXPECT_EQ(ads.NeedsGdprConsent(), std::nullopt);
    EXPECT_FALSE(ads.SdkReady());
    adapter->sdkReady = true;
    EXPECT_EQ(ads.NeedsGdprConsent(), true);
}

}  // namespace
