// The simulated ad network under the ad manager: timings, taps, busy loads, readiness.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ScriptedAdapter.hpp"
#include "ads/AdManager.hpp"
#include "ads/MaxSdkWrapperDummy.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace {

using Orbel::AdManager;
using Orbel::MaxSdkWrapperDummy;
using Error = AdManager::ErrorType;
using Callbacks = Orbel::MaxSdkWrapperBase::Callbacks;

// Runs the manager on the simulated network, where loads and shows progress on timers ticked by
// Update and results return through the same callbacks as any adapter's. Taps enter through the
// event system, reach the simulated canvas under the parent object and come out as click
// callbacks. Some tests drive the adapter without a manager to look at its own rules. Asking
// SdkReady is itself what brings readiness nearer, so it has to be queried repeatedly before loads
// can progress.
class MaxSdkWrapperDummyTest : public mf::test::EngineFixture {
protected:
    // The UI modules have to be added first, or the lookup would find no event system.
    MaxSdkWrapperDummyTest() {
        mf::AddUiModules(engine);
        events = engine.FindModule<mf::EventSystem>();
        parent = scene().CreateObject("Core");
    }

    void Frames(int n, double dt = FRAME) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(dt);
            ads.Update();
        }
    }
    // Boots the manager on the simulated network as the service container would: asks for
    // readiness every frame, starts once ready, then waits for both kinds to load.
    void BootAndLoad() {
        ads.InitializeDummy(parent->transform(), true);
        // The bound makes a network that stays unready fail the assertion below instead of hanging
        // the test.
        for (int i = 0; i < 10000 && !ads.SdkReady(); ++i) Frames(1);
        ASSERT_TRUE(ads.SdkReady());
        ASSERT_EQ(ads.Start(0), Error::None);
        // Long enough for both loads started by Start to finish, so that tests can show either
        // kind at once.
        Frames(static_cast<int>(3.1 / FRAME));
    }
    double Now() { return engine.time().unscaledTime; }

    std::vector<std::string> errorEvents;
    AdManager ads{engine, std::make_unique<adtest::RecordingSink>(errorEvents)};
    mf::EventSystem* events = nullptr;
    mf::SceneObject* parent = nullptr;
    mf::LogCapture log;
};

TEST_F(MaxSdkWrapperDummyTest, ARewardedShowDisplaysAfterASecondAndEndsWithTheRewardTwoSecondsLater) {
    BootAndLoad();
    ASSERT_TRUE(ads.RewardedReady());
    // The value -1 marks a callback that has not run; left in place, it would fail the timing
    // checks below.
    double asked = Now(), begun = -1, ended = -1;
    std::optional<Error> outcome;
    ASSERT_EQ(ads.ShowRewarded([&] { begun = Now(); },
                               [&](Error e) {
                                   ended = Now();
                                   outcome = e;
                               }),
              Error::None);
    // The display comes after 1 s and the end 2 s later, so 3.5 s leaves half a second of slack.
    Frames(static_cast<int>(3.5 / FRAME));
    EXPECT_NEAR(begun - asked, 1.0, 3 * FRAME);
    EXPECT_NEAR(ended - begun, 2.0, 2 * FRAME);
    EXPECT_EQ(outcome, Error::None);
    EXPECT_TRUE(errorEvents.empty());
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "Dummy Rewarded Loaded."));
}

TEST_F(MaxSdkWrapperDummyTest, TheRedRectangleShowsOnlyWhileTheAdIsOnScreenAndTakesItsTaps) {
    BootAndLoad();
    std::vector<AdManager::AdType> clicks;
    ads.SetClickCallback([&](AdManager::AdType t) { clicks.push_back(t); });
    std::optional<Error> outcome;
    ASSERT_EQ(ads.ShowInterstitial(nullptr, [&](Error e) { outcome = e; }), Error::None);
    events->Tap({540, 960});  // nothing on screen yet
    EXPECT_TRUE(clicks.empty());
    // By 0.7 s the interstitial is on screen, and its two seconds there are not over. The later
    // 2.1 s carry it past its end.
    Frames(static_cast<int>(0.7 / FRAME));
    ASSERT_EQ(ads.State(), AdManager::StateType::PlayingInterstitial);
    events->Tap({540, 960});
    // The second tap hits the rectangle too, but the manager forwards one click per show.
    events->Tap({540, 960});
    events->Tap({50, 960});  // outside the rectangle's 10 % margin
    EXPECT_EQ(clicks, std::vector<AdManager::AdType>{AdManager::AdType::Interstitial});
    Frames(static_cast<int>(2.1 / FRAME));
    EXPECT_EQ(outcome, Error::None);
    events->Tap({540, 960});
    EXPECT_EQ(clicks.size(), 1u);

    // The banner strip along the bottom takes every tap.
    ASSERT_EQ(ads.StartBanner(), Error::None);
    // Heights count up from the bottom edge: 100 and 20 are inside the strip, 400 is above it.
    events->Tap({540, 100});
    events->Tap({1000, 20});
    events->Tap({540, 400});  // above the strip
    EXPECT_EQ(clicks, (std::vector<AdManager::AdType>{AdManager::AdType::Interstitial, AdManager::AdType::Banner,
                                                      AdManager::AdType::Banner}));
    ads.HideBanner();
    events->Tap({540, 100});
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "Disable banner"));
    EXPECT_NE(scene().Find("Core/dummyAdCanvas/dummyAdImage"), nullptr);
}

TEST_F(MaxSdkWrapperDummyTest, ALoadWhileLoadingOrLoadedIsRefusedAsBusy) {
    std::map<std::string, int> calls;
    Callbacks cb;
    cb.OnInterstitialLoadFailed = [&] { ++calls["loadFailed"]; };
    MaxSdkWrapperDummy dummy(cb, parent->transform(), false);
    // The empty body is enough, because the query in the condition moves the SDK towards
    // readiness.
    while (!dummy.SdkReady()) {
    }
    dummy.Start();
    dummy.LoadInterstitial();
    dummy.LoadInterstitial();
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "MaxSdkWrapperDummy.LoadInterstitial : busy! Loading"));
    for (int i = 0; i < 200 && !dummy.InterstitialReady(); ++i) {
        engine.Frame(FRAME);
        dummy.Update();
    }
    ASSERT_TRUE(dummy.InterstitialReady());
    // Clearing first lets the whole log be compared, which proves that the refused load writes one
    // line and nothing else.
    log.Clear();
    dummy.LoadInterstitial();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"E MaxSdkWrapperDummy.LoadInterstitial : busy! Ready"});
    EXPECT_TRUE(dummy.InterstitialReady());
    dummy.LoadRewarded();
    dummy.LoadRewarded();
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "MaxSdkWrapperDummy.LoadRewarded : busy! Loading"));
    // A busy refusal is logged but does not arrive as a load failure, which the manager would
    // count and retry.
    EXPECT_TRUE(calls.empty());
}

TEST_F(MaxSdkWrapperDummyTest, NothingMovesBeforeTheSdkIsReady) {
    Callbacks cb;
    MaxSdkWrapperDummy dummy(cb, parent->transform(), true);
    dummy.Start();
    dummy.LoadInterstitial();
    // Neither Start, Update nor InterstitialReady counts as a readiness query, so 600 frames leave
    // the load where it was.
    for (int i = 0; i < 600; ++i) {
        engine.Frame(FRAME);
        dummy.Update();
    }
    EXPECT_FALSE(dummy.InterstitialReady());
    // Starts at 1 to include the final, successful query, so a result above 1 means that the first
    // one was answered with false.
    int queries = 1;
    while (!dummy.SdkReady()) ++queries;
    EXPECT_GT(queries, 1) << "readiness comes after a random number of queries";
    // The load requested before readiness now completes without being asked for again.
    for (int i = 0; i < 200; ++i) {
        engine.Frame(FRAME);
        dummy.Update();
    }
    EXPECT_TRUE(dummy.InterstitialReady());
    EXPECT_EQ(dummy.NeedsGdprConsent(), true);
}

// The consent answer is settled from the network state at construction, so coming online
// afterwards does not bring it back, although the SDK still becomes ready.
TEST_F(MaxSdkWrapperDummyTest, OfflineAtConstructionTheConsentAnswerStaysUnknown) {
    engine.application().internetReachability = mf::NetworkReachability::NotReachable;
    MaxSdkWrapperDummy dummy(Callbacks{}, parent->transform(), true);
    engine.application().internetReachability = mf::NetworkReachability::ReachableViaLocalAreaNetwork;
    while (!dummy.SdkReady()) {
    }
    EXPECT_EQ(dummy.NeedsGdprConsent(), std::nullopt);
}

TEST_F(MaxSdkWrapperDummyTest, AStartTimerThatLandsOnZeroStillDisplaysTheAd) {
    // Quarter-second frames take 1.0 to exactly 0 in four steps.
    BootAndLoad();
    std::optional<Error> outcome;
    bool begun = false;
    ASSERT_EQ(ads.ShowRewarded([&] { begun = true; }, [&](Error e) { outcome = e; }), Error::None);
    // A quarter is exact in binary, so the subtraction really reaches 0. Sixteen frames make 4 s,
    // enough for the 1 s wait and the 2 s on screen.
    Frames(16, 0.25);
    EXPECT_TRUE(begun);
    EXPECT_EQ(outcome, Error::None);
    EXPECT_TRUE(errorEvents.empty());
}

TEST_F(MaxSdkWrapperDummyTest, TheFailurePathsReachTheManager) {
    struct Case {
        // The first two are chances of failure, the third is the chance of earning the reward:
        // load 1 fails every load, while reward 0 closes the ad without one.
        float load, display, reward;
        Error outcome;
        Error lastError;
    };
    for (const Case& c : {Case{1, 0, 1, Error::NotLoaded, Error::RewardedLoadFailed},
                          Case{0, 1, 1, Error::RewardedDisplayFailed, Error::RewardedDisplayFailed},
                          Case{0, 0, 0, Error::Skipped, Error::None}}) {
        // Gives the three cases distinct labels: 1 + 0 = 1, 0 + 2 = 2 and 0.
        SCOPED_TRACE(c.load + 2 * c.display);
        AdManager m(engine, std::unique_ptr<Orbel::AdAnalyticsSink>());
        m.InitializeWith([&](const Callbacks& cb) {
            auto d = std::make_unique<MaxSdkWrapperDummy>(cb, parent->transform(), false);
            // Set before the manager receives the adapter, so the very first load already follows
            // these chances.
            d->SetProbabilities(c.load, c.display, c.reward);
            return d;
        });
        while (!m.SdkReady()) {
        }
        ASSERT_EQ(m.Start(0), Error::None);
        auto frames = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
                engine.Frame(FRAME);
                m.Update();
            }
        };
        frames(3.1);
        std::optional<Error> outcome;
        // The return value differs between the cases, since a failed load is refused at once. The
        // callback's outcome covers all three.
        m.ShowRewarded(nullptr, [&](Error e) { outcome = e; });
        frames(3.5);
        EXPECT_EQ(outcome, c.outcome);
        // Failing loads go on failing after the refusal, so only the shows' own errors stay.
        if (c.load == 0) {
            EXPECT_EQ(m.LastError(), c.lastError);
        }
    }
}

TEST_F(MaxSdkWrapperDummyTest, TheSimulatedScreenGoesWithItsAdapterAndOutlivesNothing) {
    auto dummy = std::make_unique<MaxSdkWrapperDummy>(Callbacks{}, parent->transform(), false);
    dummy->Start();
    mf::SceneObject* canvas = scene().Find("Core/dummyAdCanvas");
    ASSERT_NE(canvas, nullptr);
    // A checked reference, because the raw canvas pointer must not be used once the object has
    // been destroyed.
    mf::Ref<mf::SceneObject> ref(canvas);
    dummy.reset();
    StepFrames(1);
    EXPECT_TRUE(ref.IsNull());

    // The other way round: the scene takes the canvas first; the adapter then has nothing to do.
    dummy = std::make_unique<MaxSdkWrapperDummy>(Callbacks{}, parent->transform(), false);
    dummy->Start();
    scene().Destroy(parent);
    StepFrames(1);
    // With the canvas gone, starting the banner still reports success, and neither hiding it nor
    // destroying the adapter may touch the vanished objects.
    EXPECT_TRUE(dummy->StartBanner());
    dummy->HideBanner();
    dummy.reset();
    StepFrames(1);
}

}  // namespace
