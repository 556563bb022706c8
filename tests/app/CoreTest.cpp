// The boot through the service container: the consent dialog, the banner, the two boot waits
// and their limit, and the test groups reported as user properties.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdManager.hpp"
#include "analytics/FirebaseWrapper.hpp"
#include "app/GameFixture.hpp"
#include "app/GdprDialog.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/sdk/LocalNotificationService.hpp"
#include "platform/sdk/NotificationServiceHost.hpp"
#include "platform/ui/Image.hpp"

namespace mf::test {
namespace {

// The fixture hands out raw pointers to its fakes, and they are null until Boot() has run, so the
// helpers below can be used only after it.
class CoreTest : public GameFixture {
protected:
    Core* core() { return gm->core(); }
    // Matching by prefix also counts a call recorded with text after its name. `ads` stays null
    // when setup.adSdk is false, so a test that leaves the SDK out must not call this.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : ads->calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // A property set to a value becomes "name=value", and one set without a value becomes its bare
    // name. So "TestGroup3=LvBundle_A" is a known group and plain "TestGroup1" an absent one.
    std::vector<std::string> Properties() const {
        std::vector<std::string> out;
        for (const auto& c : analytics->CallsOf(FakeAnalyticsSdk::CallKind::SetUserProperty))
            out.push_back(c.name + (c.value ? "=" + *c.value : ""));
        return out;
    }
};

TEST_F(CoreTest, TheServicesExistBeforeTheContainersFirstFrame) {
    Boot();
    ASSERT_NE(core(), nullptr);
    EXPECT_TRUE(core()->HasServices());
    // Nothing has called SdkReady() yet, so the manager must still be waiting for the SDK.
    EXPECT_EQ(core()->adManager().State(), Orbel::AdManager::StateType::Initializing);
    EXPECT_EQ(core()->gameObject().transform().parent(), &gm->gameObject().transform());
}

TEST_F(CoreTest, ConsentThatAppliesHoldsTheBootUntilAcceptAndIsNotAskedAgain) {
    Boot();
    SdkReady(ConsentDialogState::Applies);
    StepFrames(2);
    GdprDialog* dialog = core()->gdprDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->blackScreen->enabled());
    EXPECT_EQ(dialog->transform().parent(), &core()->_canvas->transform());
    // The banner does not wait for the dialog.
    EXPECT_EQ(Count("ShowBanner"), 1);
    // Thirty seconds is well past the ten-second limits of both boot waits, so a level still
    // missing here shows that the open dialog itself holds the boot.
    StepSeconds(30);
    EXPECT_EQ(gm->levelObj(), nullptr);
    EXPECT_FALSE(SavedRecord().gdprAccepted);

    // Opening the policy must not count as an answer: the same dialog stays up and the record on
    // disk stays unaccepted.
    dialog->OnClickGdprPrivacyPolicy();
    StepFrames(3);
    EXPECT_EQ(core()->gdprDialog(), dialog);
    EXPECT_FALSE(SavedRecord().gdprAccepted);

    // From the end of the next frame `dialog` points to a destroyed object, so the checks below
    // ask core() again instead of using it.
    dialog->OnClickGdprAccept();
    StepFrames(1);
    EXPECT_EQ(core()->gdprDialog(), nullptr);  // destroyed at the end of the frame it ended in
    EXPECT_TRUE(SavedRecord().gdprAccepted);
    EXPECT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }));
    // The banner was shown before the accept, and the rest of the boot must not show it a second
    // time.
    EXPECT_EQ(Count("ShowBanner"), 1);
}

TEST_F(CoreTest, AnAcceptedConsentIsNotAskedAgain) {
    // The record has to be on disk before Boot(), because the boot decides from it whether to ask.
    WriteFile(data / "saveData.json", R"({"gdprAccepted":true})");
    Boot();
    SdkReady(ConsentDialogState::Applies);
    StepFrames(2);
    EXPECT_EQ(core()->gdprDialog(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }));
}

TEST_F(CoreTest, ConsentThatDoesNotApplyOrIsUnknownShowsNoDialogAndRecordsNothing) {
    for (auto state : {ConsentDialogState::DoesNotApply, ConsentDialogState::Unknown}) {
        // Two boots are needed, so each pass builds its own engine and data folder, and nothing
        // saved under one state reaches the next. The folder is declared first and therefore
        // outlives the engine whose Storage uses it.
        TempDir fresh;
        Engine e(7);
        // The real clock follows the engine's unscaled time, so a limit measured on it counts
        // stepped frames and not the speed of the machine.
        e.time().realClock = [&e] { return e.time().unscaledTime; };
        e.AddModule<Storage>(e.mainThread(), fresh.str());
        e.AddModule<Resources>(assets.string());
        AddUiModules(e);
        e.AddModule<Tweens>();
        e.AddModule<AnalyticsService>(std::make_unique<FakeAnalyticsSdk>(e.mainThread()));
        e.AddModule<RemoteConfigService>(std::make_unique<FakeRemoteConfigSdk>(e.mainThread()));
        auto sdk = std::make_unique<FakeAdMediationSdk>();
        // The pointer is taken before the move, since the service owns the SDK afterwards and the
        // test still has to drive it.
        FakeAdMediationSdk* fake = sdk.get();
        e.AddModule<AdMediationService>(std::move(sdk));
        GameManager* g = e.scene().CreateObject("GameManager")->AddComponent<GameManager>();
        // No remote values are given, so the game falls back to list B, the only list that needs
        // an entry.
        g->_levelListB.push_back({"Prefabs/Levels/T/L1"});
        e.Frame(FRAME);
        fake->EmitInitialized(state);
        for (int i = 0; i < 120 && !g->levelObj(); ++i) e.Frame(FRAME);
        EXPECT_NE(g->levelObj(), nullptr);
        // The flag is read from the running game, because SavedRecord() reads the fixture's own
        // storage, which this test never creates.
        EXPECT_FALSE(g->core()->saveData().gdprAccepted);
        // The scene objects go while the engine's modules still exist, as in the fixture's
        // destructor.
        e.scene().Clear();
    }
}

TEST_F(CoreTest, RemindersAreScheduledOnceConsentIsGivenAndNotBefore) {
    using namespace std::chrono;
    // The service's clock is fixed at 15:00, so 21:00 on the same day is still ahead and the
    // expected reminder time does not depend on when the test runs.
    const LocalTime now = local_days{year{2026} / 12 / 23} + hours{15};
    auto service = std::make_unique<LocalNotificationService>((data / "notifications.json").string(), std::nullopt,
                                                              [now] { return now; });
    LocalNotificationService* notifications = service.get();
    // The host is added before Boot() so that the service is already on the engine when the game
    // runs its first frame.
    engine.AddModule<NotificationServiceHost>(std::move(service));
    Boot();
    SdkReady(ConsentDialogState::Applies);
    StepSeconds(5);
    ASSERT_NE(core()->gdprDialog(), nullptr);
    // A player who quits now leaves no record and no reminder behind.
    EXPECT_TRUE(notifications->scheduled().empty());
    EXPECT_FALSE(std::filesystem::exists(data / "saveData.json"));

    core()->gdprDialog()->OnClickGdprAccept();
    StepFrames(2);
    ASSERT_FALSE(notifications->scheduled().empty());
    // This evening at 21:00, within the minute the manager spreads reminders over.
    const LocalTime evening = local_days{year{2026} / 12 / 23} + hours{21};
    const LocalTime first = notifications->scheduled().front().notification.fireTime;
    // The accepted times run from 21:00:00 up to, but not including, 21:01:00.
    EXPECT_GE(first, evening);
    EXPECT_LT(first, evening + minutes{1});
    EXPECT_GT(SavedRecord().notificationDays, 0);
}

TEST_F(CoreTest, AnAdSdkThatNeverGetsReadyIsGivenUpOnAfterTenSeconds) {
    // Without the SDK `ads` stays null, so this test cannot use SdkReady(), and only the time
    // limit can end the wait.
    setup.adSdk = false;
    LogCapture log;
    Boot();
    // At 9.9 s the limit has not passed, so no level may exist; the 60 frames after it cover the
    // last tenth of a second and the loading of the level.
    StepSeconds(9.9);
    EXPECT_EQ(gm->levelObj(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }, 60));
    EXPECT_TRUE(log.ContainsSubstring("the ad SDK is not ready after 10 s"));
    EXPECT_FALSE(core()->adStarted());
}

TEST_F(CoreTest, ARemoteConfigurationThatNeverSettlesIsGivenUpOnAfterTenSeconds) {
    setup.remoteHeld = true;
    setup.remote = {{"TestGroup3", "LvBundle_A"}};
    LogCapture log;
    Boot();
    // The ad wait is ended at once, which leaves the remote configuration as the only thing
    // holding the boot.
    SdkReady();
    StepSeconds(9.5);
    EXPECT_EQ(gm->levelObj(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }, 60));
    EXPECT_TRUE(log.ContainsSubstring("the remote configuration has not settled after 10 s"));
    EXPECT_EQ(gm->levelList().size(), 3u);  // the default list, B
}

TEST_F(CoreTest, ACachedConfigurationEndsTheRemoteWaitAtOnceAndIsReported) {
    WriteFile(data / Orbel::FirebaseWrapper::CACHE_FILE_NAME,
              R"({"overrideEnabled": false, "items": [{"key": "TestGroup3", "stringValue": "LvBundle_A"},
                                                       {"key": "TestGroup5", "stringValue": "Five"}]})");
    setup.remoteHeld = true;
    Boot();
    SdkReady();
    // The bound is 30 frames instead of the default 3000, so a boot that sat out the ten-second
    // limit would fail here.
    EXPECT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }, 30));
    // List A has two entries and list B three, so the size tells which list was chosen.
    EXPECT_EQ(gm->levelList().size(), 2u);
    EXPECT_EQ(core()->GetTestGroup(3), "LvBundle_A");
    // The properties were taken from the cache; they reach the service once analytics runs.
    remote->CompleteFetch();
    StepFrames(3);
    EXPECT_THAT(Properties(), ::testing::Contains("TestGroup3=LvBundle_A"));
    EXPECT_THAT(Properties(), ::testing::Contains("TestGroup5=Five"));
}

TEST_F(CoreTest, NoRemoteConfigurationReportsSixAbsentGroups) {
    Boot();
    SdkReady();
    ASSERT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }));
    StepFrames(1);
    // ElementsAre demands exactly these six in this order, and the missing "=" shows that each was
    // set without a value.
    EXPECT_THAT(Properties(), ::testing::ElementsAre("TestGroup1", "TestGroup2", "TestGroup3", "TestGroup4",
                                                     "TestGroup5", "TestGroup6"));
    EXPECT_EQ(core()->GetTestGroup(1), std::nullopt);
    EXPECT_EQ(gm->PrasiseABTest(), std::nullopt);
}

TEST_F(CoreTest, AdvertisingStartsOnceInTheFirstReadyFrame) {
    Boot();
    StepFrames(5);
    EXPECT_FALSE(core()->adStarted());
    SdkReady();
    StepFrames(1);
    EXPECT_TRUE(core()->adStarted());
    EXPECT_EQ(Count("CreateBanner"), 1);
    // Two more seconds of frames give a repeated start the chance to show up as a second
    // CreateBanner or ShowBanner.
    StepSeconds(2);
    EXPECT_EQ(Count("CreateBanner"), 1);
    EXPECT_EQ(Count("ShowBanner"), 1);
}

}  // namespace
}  // namespace mf::test
