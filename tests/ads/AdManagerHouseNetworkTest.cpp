// The ad manager over the house ad network on the virtual clock, wired as a headless run wires
// them: the network on the engine, the adapter found through it.
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedAdapter.hpp"
#include "ads/AdManager.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/AttributionService.hpp"
#include "platform/sdk/FakeAttributionSdk.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace {

using Orbel::AdManager;
using Error = AdManager::ErrorType;
using State = AdManager::StateType;

// The rewarded test searches the captured log for this text, so it has to be distinctive enough
// not to turn up there by chance.
const std::string KEY = "house-key-5f3a9c0d2e7b41a8";

class AdManagerHouseNetworkTest : public mf::test::EngineFixture {
protected:
    void Boot(mf::HouseAdSettings settings = {}) {
        mf::AddUiModules(engine);
        // The engine's module owns the SDK; the fixture keeps a plain pointer. The downcast holds
        // because the module was given exactly this type a moment before.
        network = static_cast<mf::HouseAdNetwork*>(
            engine.AddModule<mf::AdMediationService>(std::make_unique<mf::HouseAdNetwork>(engine, settings)).sdk());
        attribution = static_cast<mf::FakeAttributionSdk*>(
            engine.AddModule<mf::AttributionService>(std::make_unique<mf::FakeAttributionSdk>()).sdk());
        ads = std::make_unique<AdManager>(engine, std::make_unique<adtest::RecordingSink>(errorEvents));
        ads->Initialize(KEY, "interstitial-unit", "rewarded-unit", "banner-unit", "attribution-key");
        // The service container's frame: start once the SDK is ready, then pump.
        for (int i = 0; i < 120 && !ads->SdkReady(); ++i) Frames(1);
        ASSERT_TRUE(ads->SdkReady());
        ASSERT_EQ(ads->Start(0), Error::None);
        ASSERT_EQ(ads->StartBanner(), Error::None);
    }
    // The engine's frame runs first, so the manager's Update sees what the network did in that
    // same frame. The null check lets frames run before a manager exists.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(FRAME);
            if (ads) ads->Update();
        }
    }
    // Adding 0.5 rounds to the nearest frame: a quotient of 125.9999 gives 126 frames, where plain
    // truncation would lose one.
    void Seconds(double s) { Frames(static_cast<int>(s / FRAME + 0.5)); }
    double Now() { return engine.time().unscaledTime; }

    // Declared before `ads`, so it is destroyed after the manager whose sink writes into it.
    std::vector<std::string> errorEvents;
    mf::HouseAdNetwork* network = nullptr;
    mf::FakeAttributionSdk* attribution = nullptr;
    std::unique_ptr<AdManager> ads;
    mf::LogCapture log;
};

TEST_F(AdManagerHouseNetworkTest, ARewardedShowEndsWithTheReward) {
    engine.application().region = "DE";
    Boot();
    EXPECT_EQ(ads->NeedsGdprConsent(), true);
    EXPECT_TRUE(network->hasUserConsent()) << "the adapter passes the consent on at start";
    // Comparing the whole list fixes the order too: the opt-in has to be recorded before the
    // connect.
    EXPECT_EQ(attribution->calls, (std::vector<std::string>{"GetInstance", "OptIn", "Connect"}));
    EXPECT_NE(engine.scene().Find("HouseAdCanvas/Banner"), nullptr);
    // A load takes at most 2 s, so after 2.1 s the rewarded ad must be there.
    Seconds(2.1);
    ASSERT_TRUE(ads->RewardedReady());

    std::vector<std::string> order;
    ASSERT_EQ(ads->ShowRewarded([&] { order.push_back("begin"); },
                                [&](Error e) { order.push_back("end " + AdManager::ErrorName(e)); }),
              Error::None);
    // The begin callback comes with a later frame, not from inside ShowRewarded.
    EXPECT_TRUE(order.empty());
    // Long enough for the ad to play through and close without a click; the reward makes the end
    // None.
    Seconds(16);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "end None"}));
    EXPECT_EQ(ads->State(), State::Idle);
    EXPECT_TRUE(errorEvents.empty());
    Seconds(2.1);
    EXPECT_TRUE(ads->RewardedReady()) << "the shown kind was loaded again";

    // Skipped early through the close control: no reward.
    order.clear();
    ASSERT_EQ(ads->ShowRewarded(nullptr, [&](Error e) { order.push_back("end " + AdManager::ErrorName(e)); }),
              Error::None);
    // Three seconds in, the ad is still running, so closing it now counts as a skip. No begin
    // callback was passed, which leaves the end as the one entry in `order`.
    Seconds(3);
    ASSERT_TRUE(mf::EventSystem::Click(*engine.scene().Find("HouseAdCanvas/Card/Close")));
    Seconds(0.1);
    EXPECT_EQ(order, std::vector<std::string>{"end Skipped"});
    // Checked last, so that the search covers the lines logged by the boot, both shows and the
    // reload.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(KEY), std::string::npos) << line;
}

TEST_F(AdManagerHouseNetworkTest, WithoutFillLoadsFailAndAreRetriedAfterThreeSeconds) {
    mf::HouseAdSettings s;
    s.fillRate = 0;
    Boot(s);
    std::vector<double> loads;
    // Stepping a single frame at a time and scanning just the entries it added dates each load to
    // the frame in which it was logged.
    for (int i = 0; i < static_cast<int>(30 / FRAME); ++i) {
        size_t before = log.Entries().size();
        Frames(1);
        for (size_t k = before; k < log.Entries().size(); ++k)
            if (log.Entries()[k].text == "MaxSdk.LoadInterstitial") loads.push_back(Now());
    }
    // Gaps reach about 5 s at the longest, so 30 s hold at least five loads. This also keeps the
    // loop below from passing on an empty list.
    ASSERT_GE(loads.size(), 5u);
    for (size_t i = 1; i < loads.size(); ++i) {
        double gap = loads[i] - loads[i - 1];
        // The failure comes after the load's latency (0.2 to 2 s); the retry 3 s after that.
        EXPECT_GE(gap, 3.0 + mf::HouseAdNetwork::MIN_LOAD_SECONDS - FRAME) << i;
        // Failure and retry are both noticed on frame boundaries, hence the allowance of two
        // frames here and one in the lower bound.
        EXPECT_LE(gap, 3.0 + mf::HouseAdNetwork::MAX_LOAD_SECONDS + 2 * FRAME) << i;
    }
    EXPECT_FALSE(ads->RewardedReady());
    EXPECT_EQ(ads->ShowInterstitial(nullptr, nullptr), Error::NotLoaded);
    // The single event comes from the refused show; the failed loads before it reported nothing to
    // the sink.
    EXPECT_EQ(errorEvents.size(), 1u);
    // rfind from position 0 matches at the start alone, so this is a prefix test that leaves the
    // rest of the text open.
    EXPECT_EQ(errorEvents[0].rfind("AdManager: ShowInterstitial notLoaded failCount < ", 0), 0u) << errorEvents[0];
}

TEST_F(AdManagerHouseNetworkTest, OfflineNothingLoadsAndErrorTextsSayDisconnected) {
    engine.application().internetReachability = mf::NetworkReachability::NotReachable;
    engine.application().region = "FR";
    Boot();
    // Offline the answer stays unknown, neither true nor false, even though a region is set.
    EXPECT_EQ(ads->NeedsGdprConsent(), std::nullopt);
    Seconds(10);
    EXPECT_FALSE(log.Contains(mf::LogLevel::Info, "MaxSdk.LoadInterstitial")) << "offline loads are not attempted";
    EXPECT_EQ(ads->LastError(), Error::RewardedLoadFailed);
    EXPECT_EQ(ads->ShowRewarded(nullptr, nullptr), Error::NotLoaded);
    EXPECT_TRUE(errorEvents.empty()) << "nothing-loaded reports stay silent offline";
    ads->OnTimeout();
    ASSERT_EQ(errorEvents.size(), 1u);
    EXPECT_EQ(errorEvents[0], "AdManager: OnTimeout state=Idle disconnected");
    // The second report carries timeout=1, the number of timeouts before it; the first one, with
    // none before it, leaves that field out.
    ads->OnTimeout();
    EXPECT_EQ(errorEvents[1], "AdManager: OnTimeout state=Idle timeout=1 disconnected");
}

TEST_F(AdManagerHouseNetworkTest, WithoutAKeyTheManagerNeverStarts) {
    // Wired by hand because Boot asserts that the SDK becomes ready, which must not happen here.
    mf::AddUiModules(engine);
    engine.AddModule<mf::AdMediationService>(std::make_unique<mf::HouseAdNetwork>(engine, mf::HouseAdSettings{}));
    ads = std::make_unique<AdManager>(engine, std::make_unique<adtest::RecordingSink>(errorEvents));
    ads->Initialize("", "i", "r", "b", "");
    Seconds(5);
    EXPECT_FALSE(ads->SdkReady());
    // Start and the show calls refuse with different errors: Start says the SDK is not ready, the
    // others that the manager is not initialized.
    EXPECT_EQ(ads->Start(0), Error::SdkNotReady);
    EXPECT_EQ(ads->ShowInterstitial(nullptr, nullptr), Error::NotInitiailized);
    EXPECT_EQ(ads->ShowMediationDebugger(), Error::NotInitiailized);
}

}  // namespace
