// The adapter over the ad-mediation SDK, against the scriptable fake SDK.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ads/MaxSdkWrapper.hpp"
#include "platform/core/Log.hpp"
#include "platform/sdk/FakeAdMediationSdk.hpp"

namespace {

using Orbel::MaxSdkWrapper;
using Callbacks = Orbel::MaxSdkWrapperBase::Callbacks;
using mf::ConsentDialogState;

// Long enough to be unmistakable: the initialisation test searches the whole log for this text to
// show that it does not leak.
const std::string KEY = "sdk-key-0123456789abcdef";

// The fixture owns the fake SDK, the counters and the log, while the adapter under test is a local
// of the test body. The adapter is therefore destroyed before the SDK it points to and before the
// map its callbacks write into.
class MaxSdkWrapperTest : public ::testing::Test {
protected:
    // Every callback counts its calls by name.
    Callbacks Counting() {
        Callbacks cb;
        // Each lambda holds the fixture pointer and a string literal, so it stays valid as long as
        // the fixture does. Since calls[name] creates an entry on the first call, calls.size() is
        // the number of different callbacks that have fired, provided the test has not looked up a
        // missing name itself.
        auto count = [this](const char* name) { return [this, name] { ++calls[name]; }; };
        cb.OnBannerLoaded = count("OnBannerLoaded");
        cb.OnBannerClicked = count("OnBannerClicked");
        cb.OnInterstitialLoadFailed = count("OnInterstitialLoadFailed");
        cb.OnInterstitialFailedToDisplay = count("OnInterstitialFailedToDisplay");
        cb.OnInterstitialDisplayed = count("OnInterstitialDisplayed");
        cb.OnInterstitialClicked = count("OnInterstitialClicked");
        cb.OnInterstitialHidden = count("OnInterstitialHidden");
        cb.OnRewardedLoadFailed = count("OnRewardedLoadFailed");
        cb.OnRewardedFailedToDisplay = count("OnRewardedFailedToDisplay");
        cb.OnRewardedDisplayed = count("OnRewardedDisplayed");
        cb.OnRewardedClicked = count("OnRewardedClicked");
        cb.OnRewardedReceivedReward = count("OnRewardedReceivedReward");
        cb.OnRewardedHidden = count("OnRewardedHidden");
        return cb;
    }
    // Units are fixed as "int" for interstitials and "rew" for rewarded ads, and the tests match
    // these in the recorded calls. With a non-empty key, construction alone already records
    // SetSdkKey and InitializeSdk.
    std::unique_ptr<MaxSdkWrapper> Make(const std::string& key = KEY, const std::string& banner = "ban") {
        return std::make_unique<MaxSdkWrapper>(Counting(), &sdk, key, "int", "rew", banner);
    }
    // The initialised event must come before Start, because a Start on an SDK that is not ready
    // registers no handlers. The default state is DoesNotApply, which keeps a SetHasUserConsent
    // call out of the exact call lists compared later.
    std::unique_ptr<MaxSdkWrapper> Started(ConsentDialogState state = ConsentDialogState::DoesNotApply) {
        auto w = Make();
        sdk.EmitInitialized(state);
        w->Start();
        return w;
    }

    mf::FakeAdMediationSdk sdk;
    std::map<std::string, int> calls;
    mf::LogCapture log;
};

// An empty key stops the adapter in its constructor, so even an initialised event from the SDK
// does not make it ready, and later requests end before they reach the SDK. A null SDK is accepted
// as well, but it is logged.
TEST_F(MaxSdkWrapperTest, WithoutAKeyOrAnSdkNothingIsEverCalled) {
    auto w = Make("");
    EXPECT_TRUE(sdk.calls.empty());
    sdk.EmitInitialized(ConsentDialogState::Applies);
    w->Start();
    w->LoadInterstitial();
    w->StartBanner();
    EXPECT_FALSE(w->SdkReady());
    EXPECT_TRUE(sdk.calls.empty());

    MaxSdkWrapper orphan(Counting(), nullptr, KEY, "int", "rew", "ban");
    EXPECT_FALSE(orphan.SdkReady());
    EXPECT_TRUE(log.ContainsSubstring("no ad-mediation SDK"));
}

// Unknown must stay apart from DoesNotApply: the first gives no answer at all, the second gives
// false.
TEST_F(MaxSdkWrapperTest, InitialisationGivesTheConsentAnswerAndStartPassesItOn) {
    struct Case {
        ConsentDialogState state;
        std::optional<bool> answer;
        const char* logged;
    };
    for (const Case& c : {Case{ConsentDialogState::Applies, true, "MaxSdkBase.ConsentDialogState= Applies"},
                          Case{ConsentDialogState::DoesNotApply, false, "MaxSdkBase.ConsentDialogState= DoesNotApply"},
                          Case{ConsentDialogState::Unknown, std::nullopt, "MaxSdkBase.ConsentDialogState= Unknown"}}) {
        SCOPED_TRACE(c.logged);
        // A fresh fake clears the recorded calls and the key. The adapter of the previous pass was
        // destroyed when that pass ended, so no live adapter loses its SDK here.
        sdk = mf::FakeAdMediationSdk();
        log.Clear();
        auto w = Make();
        EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
        EXPECT_EQ(sdk.sdkKey, KEY);
        EXPECT_FALSE(w->SdkReady());
        sdk.EmitInitialized(c.state);
        EXPECT_TRUE(w->SdkReady());
        EXPECT_EQ(w->NeedsGdprConsent(), c.answer);
        EXPECT_TRUE(log.Contains(mf::LogLevel::Info, c.logged));
        w->Start();
        // Comparing the optional with true gives false both for an answer of false and for none,
        // so the call and its log line are expected for Applies and refused for the other two
        // states.
        EXPECT_EQ(sdk.Called("SetHasUserConsent true"), c.answer == true);
        EXPECT_EQ(log.Contains(mf::LogLevel::Info, "MaxSdk.SetHasUserConsent(true)"), c.answer == true);
        EXPECT_FALSE(log.ContainsSubstring(KEY)) << "the key is never logged";
    }
}

// Start is called here without the initialised event, the order that Started() avoids.
TEST_F(MaxSdkWrapperTest, BeforeTheSdkIsReadyStartRegistersNothing) {
    auto w = Make();
    w->Start();
    w->LoadInterstitial();
    w->LoadRewarded();
    EXPECT_FALSE(w->InterstitialReady());
    // The fake now has both units ready, so a false answer below shows that the adapter checks its
    // own readiness before it trusts the unit's.
    sdk.readyUnits = {"int", "rew"};
    EXPECT_FALSE(w->RewardedReady());
    // The two calls are SetSdkKey and InitializeSdk from the constructor; Start and both loads
    // added none.
    EXPECT_EQ(sdk.calls.size(), 2u);
    EXPECT_EQ(sdk.events().interstitial.hidden.HandlerCount(), 0u);
}

TEST_F(MaxSdkWrapperTest, EverySdkEventReachesItsCallback) {
    auto w = Started();
    // The rewarded events below are raised with this interstitial id too and still reach their
    // callbacks, so forwarding depends on the event and not on the id it carries.
    const std::string u = "int";
    mf::AdError e{mf::AdErrorCode::NoFill, "no fill"};
    auto& ev = sdk.events();
    ev.interstitial.loadFailed.Invoke(u, e);
    ev.interstitial.displayFailed.Invoke(u, e);
    ev.interstitial.displayed.Invoke(u);
    ev.interstitial.clicked.Invoke(u);
    ev.interstitial.hidden.Invoke(u);
    ev.rewarded.loadFailed.Invoke(u, e);
    ev.rewarded.displayFailed.Invoke(u, e);
    ev.rewarded.displayed.Invoke(u);
    ev.rewarded.clicked.Invoke(u);
    ev.rewardedReceivedReward.Invoke(u, mf::AdReward{"coin", 1});
    ev.rewarded.hidden.Invoke(u);
    ev.interstitial.loaded.Invoke(u);  // not listened to: readiness is always asked
    w->StartBanner();
    ev.bannerLoaded.Invoke("ban");
    ev.bannerClicked.Invoke("ban");
    // Five interstitial, six rewarded and two banner callbacks make 13. A count of 1 for each name
    // also rules out a handler that was registered twice.
    EXPECT_EQ(calls.size(), 13u);
    for (const auto& [name, n] : calls) EXPECT_EQ(n, 1) << name;
    // The unit id is a value of the keys file: the line masks it.
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "OnInterstitialHiddenEvent: ****"));
    // An id as short as "int" shows none of its characters; the four-character ending appears with
    // the long id further down.
    EXPECT_FALSE(log.ContainsSubstring("OnInterstitialHiddenEvent: int"));

    // A callback that is none is skipped.
    Callbacks none;
    // The first adapter is still subscribed to the same SDK, so the next hidden event reaches
    // both. Its counter goes from 1 to 2, while the empty callback of this one must be tested
    // before use, since calling an empty std::function throws.
    MaxSdkWrapper bare(none, &sdk, KEY, "int", "rew", "ban");
    sdk.EmitInitialized(ConsentDialogState::Unknown);
    bare.Start();
    ev.interstitial.hidden.Invoke(u);
    EXPECT_EQ(calls["OnInterstitialHidden"], 2);

    // A long unit id is named by its last four characters only.
    log.Clear();
    ev.interstitial.hidden.Invoke("unit-id-of-the-keys-file-7f3a");
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "OnInterstitialHiddenEvent: ****7f3a"));
    EXPECT_FALSE(log.ContainsSubstring("keys-file"));
}

// Nothing is in readyUnits at first, so both shows find no ad. They answer through the load-failed
// callbacks, not the failed-to-display ones, and the SDK is not asked to show anything.
TEST_F(MaxSdkWrapperTest, RequestsGoToTheirUnitsAndAShowWithoutAnAdReportsALoadFailure) {
    auto w = Started();
    w->LoadInterstitial();
    w->LoadRewarded();
    w->ShowInterstitial();
    w->ShowRewarded();
    EXPECT_EQ(calls["OnInterstitialLoadFailed"], 1);
    EXPECT_EQ(calls["OnRewardedLoadFailed"], 1);
    EXPECT_EQ(calls["OnInterstitialFailedToDisplay"], 0);
    EXPECT_FALSE(sdk.Called("Show"));

    sdk.readyUnits = {"int", "rew"};
    EXPECT_TRUE(w->InterstitialReady());
    EXPECT_TRUE(w->RewardedReady());
    w->ShowInterstitial();
    w->ShowRewarded();
    w->ShowMediationDebugger();
    // The list holds the history since construction. Each show appears once although it was
    // requested twice, because the first request found no ad, and the readiness questions leave no
    // entry.
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk", "LoadInterstitial int",
                                                   "LoadRewardedAd rew", "ShowInterstitial int", "ShowRewardedAd rew",
                                                   "ShowMediationDebugger"}));
    for (const char* line : {"MaxSdk.LoadInterstitial", "MaxSdk.LoadRewarded", "MaxSdk.ShowInterstitial",
                             "MaxSdk.ShowRewarded"})
        EXPECT_TRUE(log.Contains(mf::LogLevel::Info, line)) << line;
}

TEST_F(MaxSdkWrapperTest, AMissingUnitIdLeavesThatKindUnregistered) {
    auto w = std::make_unique<MaxSdkWrapper>(Counting(), &sdk, KEY, "", "rew", "");
    sdk.EmitInitialized(ConsentDialogState::Unknown);
    w->Start();
    // The fake would call the unit with the empty id ready, so the false answer for interstitials
    // has to come from the adapter's own check of the id.
    sdk.readyUnits = {"", "rew"};
    EXPECT_FALSE(w->InterstitialReady());
    EXPECT_TRUE(w->RewardedReady());
    w->LoadInterstitial();
    // The false result does not tell a missing unit from a banner that was shown: StartBanner also
    // returns false in the next test, where the banner does appear. The call list below is what
    // proves that nothing was requested.
    EXPECT_FALSE(w->StartBanner());
    w->HideBanner();
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(sdk.events().interstitial.hidden.HandlerCount(), 0u);
}

TEST_F(MaxSdkWrapperTest, EachStartBannerSubscribesAgain) {
    auto w = Started();
    EXPECT_FALSE(w->StartBanner());
    EXPECT_EQ(sdk.calls.back(), "ShowBanner ban");
    EXPECT_TRUE(sdk.Called("CreateBanner ban BottomCenter"));
    EXPECT_EQ(sdk.bannerColor, mf::Color::White());
    // Handlers add up, one set per call: after two calls a single click is counted twice.
    w->StartBanner();
    sdk.events().bannerClicked.Invoke("ban");
    EXPECT_EQ(calls["OnBannerClicked"], 2);
    w->HideBanner();
    EXPECT_EQ(sdk.calls.back(), "HideBanner ban");
}

TEST_F(MaxSdkWrapperTest, EventsAfterTheAdapterIsGoneAreDropped) {
    auto w = Started();
    // The fake outlives the adapter and can still raise events. Handlers left behind would run on
    // a destroyed object, so they must go with the adapter, including the one waiting for
    // initialisation.
    w.reset();
    sdk.events().interstitial.hidden.Invoke("int");
    sdk.EmitInitialized(ConsentDialogState::Applies);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
