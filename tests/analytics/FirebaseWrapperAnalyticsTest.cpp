/*
 * Checks when FirebaseWrapper starts the fake SDKs and which events and user properties reach
 * them. The normal path is Initialize, a dependency check answered in the next frame, a
 * configuration fetch, analytics ready, and then the first user properties, which release the
 * waiting events. The tests stop at points along this path, or make a step fail, and compare the
 * recorded calls with the two initializing flags and the two ready flags. Further cases cover the
 * China rule, under which no SDK is used.
 */
#include <gtest/gtest.h>

#include "analytics/FirebaseFixture.hpp"
#include "platform/core/Log.hpp"

namespace Orbel::test {
namespace {

using mf::AnalyticsParameter;
using mf::FakeAnalyticsSdk;
using Strings = std::vector<std::string>;

class FirebaseWrapperAnalyticsTest : public FirebaseFixture {
protected:
    // Initialize, the dependency check (next frame) and the fetch (0.3 s) completed.
    void StartAll(FirebaseWrapper& fw) {
        // Thirty frames of 1/60 s are half a second, which leaves room for the check and the 0.3 s
        // fetch. The ASSERT leaves this helper alone, not the calling test, though it still marks
        // the test as failed.
        fw.Initialize(false);
        Frames(30);
        ASSERT_TRUE(fw.AnalyticsReady());
    }
    Strings SentEvents() const {
        Strings out;
        for (const auto& c : analytics->CallsOf(FakeAnalyticsSdk::CallKind::LogEvent)) out.push_back(c.name);
        return out;
    }
};

// Two conditions hold events back: analytics must be ready, and user properties must have been set
// once. Meeting just the first still sends nothing.
TEST_F(FirebaseWrapperAnalyticsTest, EventsWaitForAnalyticsAndTheFirstUserPropertiesThenLeaveInOrder) {
    FirebaseWrapper& fw = Make();
    EXPECT_TRUE(fw.AnalyticsInitializing());
    EXPECT_TRUE(fw.RemoteConfigInitializing());
    fw.AddEvent("before_init");  // queued while analytics is starting
    fw.Initialize(false);
    EXPECT_EQ(analytics->Transcript(), Strings{"check"});  // the answer comes in a later frame
    Frames(1);
    EXPECT_FALSE(fw.AnalyticsInitializing());
    // An unforced fetch accepts values up to twelve hours old, 43200 in seconds.
    EXPECT_EQ(remote->fetchMinimumCacheAges, std::vector<double>{12 * 3600.0});
    Frames(30);
    EXPECT_TRUE(fw.AnalyticsReady());
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    fw.AddEvent(EventType::LevelStart, {Param(Param::Type::Index, 3)});
    EXPECT_EQ(SentEvents(), Strings{});  // no user properties yet

    fw.SetUserProperty({{"TestGroup1", "A"}, {"TestGroup2", std::nullopt}});
    // The properties go ahead of the queue. The app_open event comes from the wrapper and stands
    // between before_init, added before Initialize, and level_start, added after it. TestGroup2
    // has no value and is still sent, as a property without one.
    EXPECT_EQ(analytics->Transcript(), (Strings{"check", "app", "collection:on", "property:TestGroup1=A",
                                                "property:TestGroup2", "event:before_init", "event:app_open",
                                                "event:level_start"}));
    fw.AddEvent(EventType::LevelEnd);
    EXPECT_EQ(SentEvents().back(), "level_end");  // sent at once from now on
}

// Once the check has been answered, the wrapper no longer counts as initializing, but it is not
// ready until the fetch ends. Events are queued in the first state and sent or held in the last;
// in between they are lost.
TEST_F(FirebaseWrapperAnalyticsTest, EventsBetweenTheDependencyCheckAndTheEndOfTheFetchAreDropped) {
    FirebaseWrapper& fw = Make();
    // Keeps the fetch open, so the window lasts until CompleteFetch instead of 0.3 s.
    remote->holdFetch = true;
    fw.Initialize(false);
    fw.AddEvent("during_check");
    Frames(1);
    ASSERT_FALSE(fw.AnalyticsInitializing());
    ASSERT_FALSE(fw.AnalyticsReady());
    fw.AddEvent("in_the_window");
    fw.AddErrorEvent("also in the window");
    remote->CompleteFetch();
    Frames(1);
    ASSERT_TRUE(fw.AnalyticsReady());
    fw.SetUserProperty({{"TestGroup1", "A"}});
    // Here during_check follows app_open, because it was added after Initialize. The two events
    // from the window are absent.
    EXPECT_EQ(SentEvents(), (Strings{"app_open", "during_check"}));
}

// There is room for one unsent set. The second call replaces the first, so "first" does not reach
// the SDK, while "third" is set after start-up and goes straight out.
TEST_F(FirebaseWrapperAnalyticsTest, OnlyTheLatestUnsentUserPropertiesAreSentAndLaterOnesGoAtOnce) {
    FirebaseWrapper& fw = Make();
    fw.SetUserProperty({{"TestGroup1", "first"}});
    fw.SetUserProperty({{"TestGroup1", "second"}});
    StartAll(fw);
    fw.SetUserProperty({{"TestGroup1", "third"}});
    Strings properties;
    for (const auto& c : analytics->CallsOf(FakeAnalyticsSdk::CallKind::SetUserProperty))
        properties.push_back(c.name + "=" + c.value.value_or("<none>"));
    EXPECT_EQ(properties, (Strings{"TestGroup1=second", "TestGroup1=third"}));
}

TEST_F(FirebaseWrapperAnalyticsTest, ParametersReachTheSdkWithTheirKindsAndNames) {
    FirebaseWrapper& fw = Make();
    StartAll(fw);
    // Even an empty set of properties opens the gate for events. Clearing the calls afterwards
    // removes app_open and the start-up calls, so the list below starts with this test's own
    // events.
    fw.SetUserProperty({});
    analytics->ClearCalls();
    fw.AddEvent(EventType::LevelEnd, {Param(Param::Type::Index, 7), Param("time", 42)});
    fw.AddEvent("ob_ad_complete", {Param("placement", "Frozen")});
    fw.AddEvent(EventType::LevelStart, {Param(Param::Type::LevelName, "Fen-1")});
    fw.AddErrorEvent("ad shown twice");
    fw.AddEvent(EventType::AppOpen, {});          // an empty array: logged by name only
    fw.AddEvent(std::optional<std::string>());   // a custom event without a name: not sent
    fw.AddEvent(static_cast<EventType>(9));      // no such type: not sent

    const auto events = analytics->CallsOf(FakeAnalyticsSdk::CallKind::LogEvent);
    // Seven events were added and five arrive: the nameless one and the unknown type are dropped.
    // ASSERT protects the indexing that follows.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, "level_end");
    EXPECT_EQ(*events[0].parameters,
              (std::vector<AnalyticsParameter>{{"index", int64_t{7}}, {"time", int64_t{42}}}));
    EXPECT_EQ(*events[1].parameters, (std::vector<AnalyticsParameter>{{"placement", std::string("Frozen")}}));
    EXPECT_EQ(*events[2].parameters, (std::vector<AnalyticsParameter>{{"level_name", std::string("Fen-1")}}));
    EXPECT_EQ(events[3].name, "ob_error");
    EXPECT_EQ(*events[3].parameters, (std::vector<AnalyticsParameter>{{"arg", std::string("ad shown twice")}}));
    EXPECT_EQ(events[4].name, "app_open");
    // An empty array arrives as no parameters at all, not as an empty list.
    EXPECT_FALSE(events[4].parameters);
}

// The times follow from the frames: the check is answered in frame 1, at 1/60 = 0.0167 s, where
// the fetch also starts, and 0.3 s later gives 0.3167 s, which is frame 19. The digits are those
// of a float, so a change of time type or of formatting breaks these lines.
TEST_F(FirebaseWrapperAnalyticsTest, TheStartUpIsLoggedWithTheRealTimeAndTheUserPropertiesAsSent) {
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    Frames(30);
    fw.SetUserProperty({{"TestGroup1", "A"}, {"TestGroup4", std::nullopt}});
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "FirebaseManager() time=0"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "FirebaseApp.CheckAndFixDependenciesAsync End: time=0.016666668 "
                                                 "Status=Available"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "FirebaseRemoteConfig Fetch Start: time=0.016666668"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "FirebaseRemoteConfig Fetched: time=0.31666666 status=Success"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info,
                             "[FirebaseManager.UserProperty.Send]\n\tTestGroup1 = A\n\tTestGroup4 = \n"));
}

TEST_F(FirebaseWrapperAnalyticsTest, ChinaIsTheRegionInAnyCaseOrASimplifiedOrPlainChineseDevice) {
    struct Case {
        const char* region;
        mf::SystemLanguage language;
        bool china;
    };
    // Region and language are separate grounds and one is enough: US with Chinese counts through
    // the language, CHN with English through the region. Traditional Chinese is no ground by
    // itself, so TW and HK stay outside.
    const Case cases[] = {
        {"CHN", mf::SystemLanguage::English, true},
        {"CN", mf::SystemLanguage::English, true},
        {"chn", mf::SystemLanguage::English, true},
        {"US", mf::SystemLanguage::Chinese, true},
        {"", mf::SystemLanguage::ChineseSimplified, true},
        {"TW", mf::SystemLanguage::ChineseTraditional, false},
        {"HK", mf::SystemLanguage::ChineseTraditional, false},
        {"", mf::SystemLanguage::Japanese, false},
        {"JPN", mf::SystemLanguage::English, false},
    };
    mf::LogCapture log;
    for (const auto& c : cases) {
        mf::Application app;
        app.region = c.region;
        app.systemLanguage = c.language;
        EXPECT_EQ(FirebaseWrapper::IsInChina(app), c.china) << c.region << " " << SystemLanguageName(c.language);
    }
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "\tRegion: China"));
}

TEST_F(FirebaseWrapperAnalyticsTest, InChinaNoSdkIsCalledAndEveryEventIsDropped) {
    engine.application().region = "CHN";
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "FirebaseManager() IsInChina() == true. skip all."));
    EXPECT_FALSE(fw.AnalyticsInitializing());
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    // The configuration counts as ready although nothing was fetched, so a boot that waits for it
    // can go on. Analytics does not become ready, which is why the events are dropped and not
    // kept.
    EXPECT_TRUE(fw.RemoteConfigReady());
    fw.SetUserProperty({{"TestGroup1", std::nullopt}});
    fw.AddEvent(EventType::LevelStart, {Param(Param::Type::Index, 1)});
    Frames(60);
    EXPECT_TRUE(analytics->calls().empty());
    EXPECT_EQ(remote->CallCount(), 0);
    EXPECT_FALSE(fw.AnalyticsReady());
}

TEST_F(FirebaseWrapperAnalyticsTest, AFaultyDependencyCheckLeavesAnalyticsOffAndTheConfigurationSettled) {
    // Written before Make, because the wrapper takes up the cache when it is built.
    WriteCache(R"({"overrideEnabled": false, "items": [{"key": "TestGroup3", "stringValue": "LvBundle_A"}]})");
    analytics->dependencyResult = mf::DependencyStatus::UnavailableMissing;
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    Frames(30);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "Firebase Dependencies error: UnavailableMissing"));
    EXPECT_TRUE(remote->fetchMinimumCacheAges.empty());
    EXPECT_FALSE(fw.AnalyticsInitializing());
    EXPECT_FALSE(fw.AnalyticsReady());
    // No fetch will come, so the boot's wait for the configuration must end.
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    EXPECT_EQ(fw.GetConfigString("TestGroup3", std::nullopt), "LvBundle_A");
    fw.SetUserProperty({{"TestGroup3", "LvBundle_A"}});
    fw.AddEvent("after");
    // The app is still obtained after the check, but collection is not switched on, and neither
    // the property nor the event is sent.
    EXPECT_EQ(analytics->Transcript(), (Strings{"check", "app"}));
}

// Shows how the two configuration flags differ: initializing turns false because the wait is over,
// and ready stays false because there are no values from a cache or a fetch.
TEST_F(FirebaseWrapperAnalyticsTest, AFaultyDependencyWithoutACacheStillEndsTheWait) {
    analytics->dependencyResult = mf::DependencyStatus::UnavailableUpdating;
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    Frames(2);
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    EXPECT_FALSE(fw.RemoteConfigReady());
}

TEST_F(FirebaseWrapperAnalyticsTest, ADependencyCheckThatThrowsIsLoggedAndClearsBothInitializingFlags) {
    struct Case {
        bool taskFaults;
        bool appFails;
        const char* logged;
    };
    // The first case fails in the check itself. In the second the check succeeds and obtaining the
    // default app fails afterwards.
    const Case cases[] = {
        {true, false, "InitializationException: check failed"},
        {false, true, "InvalidOperationException: no default app"},
    };
    for (const auto& c : cases) {
        analytics->ClearCalls();
        analytics->dependencyResult = c.taskFaults ? mf::AnalyticsSdk::DependencyCheckResult(
                                                         mf::Error{"InitializationException", "check failed"})
                                                   : mf::AnalyticsSdk::DependencyCheckResult(mf::DependencyStatus::Available);
        // The error is set on the shared fake and not cleared between passes, so a case placed
        // after this one would inherit it.
        if (c.appFails) analytics->defaultInstanceError = mf::Error{"InvalidOperationException", "no default app"};
        mf::LogCapture log;
        FirebaseWrapper& fw = Make();
        fw.Initialize(false);
        Frames(30);
        EXPECT_TRUE(log.Contains(mf::LogLevel::Exception, c.logged)) << c.logged;
        EXPECT_FALSE(fw.AnalyticsInitializing());
        EXPECT_FALSE(fw.RemoteConfigInitializing());
        EXPECT_FALSE(fw.AnalyticsReady());
        EXPECT_TRUE(remote->fetchMinimumCacheAges.empty());
    }
}

TEST_F(FirebaseWrapperAnalyticsTest, AFailedFetchStillStartsAnalytics) {
    remote->nextStatus = mf::LastFetchStatus::Failure;
    FirebaseWrapper& fw = Make();
    // Passing true forces the fetch: the accepted cache age drops from twelve hours to 0.
    fw.Initialize(true);
    Frames(30);
    EXPECT_EQ(remote->fetchMinimumCacheAges, std::vector<double>{0.0});  // forced
    EXPECT_TRUE(fw.AnalyticsReady());
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    EXPECT_FALSE(fw.RemoteConfigReady());
    // Values are activated after a successful fetch, so a failed one leaves the count at 0 and the
    // configuration not ready, while analytics starts all the same.
    EXPECT_EQ(remote->activateCalls, 0);
}

TEST_F(FirebaseWrapperAnalyticsTest, AWrapperDestroyedBeforeItsCompletionsIgnoresThem) {
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    // The reference fw is dangling from here on, so the test looks at the fake alone. Had the
    // completion run on the old object, its next step would have been a fetch, and the fake would
    // have recorded it.
    firebase.reset();
    Frames(30);  // the dependency answer arrives for an object that is gone
    EXPECT_TRUE(remote->fetchMinimumCacheAges.empty());
}

}  // namespace
}  // namespace Orbel::test
