// The after-level placements over the whole boot: the surprise skin with its claim and decline,
// and the one-time store review, with scripted ad and review SDKs.
#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "hud/SurprisePanel.hpp"
#include "platform/sdk/FakeReviewSdk.hpp"
#include "platform/sdk/ReviewService.hpp"
#include "race/PlayerSet.hpp"

namespace mf::test {
namespace {

using ::testing::ElementsAre;

// Plays the after-level flow on a fully booted game, with ad and review results fed in by hand,
// and checks the panel, the level number and the save file. A test writes its save first, since
// the boot reads it, then calls BootWithPanel, which fills the pointers the other helpers use.
// RewardedLoaded or InterstitialLoaded must come before EndLevel, because the placement is chosen
// from what is ready then. The test then answers the ad or panel by hand, and the level number
// moves on or stays.
class RewardPlacementTest : public GameFixture {
protected:
    RewardPlacementTest() {
        namespace fs = std::filesystem;
        fs::create_directories(assets / "Prefabs/Skins");
        // Copies the real skin templates into the test's own assets folder before the boot, so the
        // names the panel shows, such as Skin-1, come from the real prefabs.
        for (int i = 0; i < SKIN_COUNT; ++i) {
            std::string name = "Prefabs/Skins/Skin-" + std::to_string(i) + ".json";
            fs::copy_file(fs::path(MARROWFEN_SOURCE_DIR "/assets") / name, assets / name);
        }
    }
    void WriteSave(const std::string& json) { WriteFile(data / "saveData.json", json); }

    // Boots with a surprise panel and a scripted review SDK, and plays to the first level.
    void BootWithPanel() {
        AddModules();
        auto sdk = std::make_unique<FakeReviewSdk>(engine.mainThread());
        // The pointer is taken before the move: the service owns the SDK from then on, and the
        // tests only borrow it to script and inspect it.
        review = sdk.get();
        engine.AddModule<ReviewService>(std::move(sdk));
        BuildGameManager();
        SceneObject* panelObject = scene().CreateObject("SurprisePanel");
        camera = scene().CreateObject("PanelCam", panelObject);
        // Camera and panel both start inactive, so finding them active later proves that the
        // placement opened them.
        camera->SetActive(false);
        rewardParent = scene().CreateObject("RewardParent", panelObject);
        panel = panelObject->AddComponent<SurprisePanel>();
        panel->cameraObj = camera;
        panel->_rewardObjParent = rewardParent;
        panel->_gameManager = gm;
        panelObject->SetActive(false);
        gm->SurprisePanel = panel;
        StepFrames(1);
        SdkReady();
        StepUntil([this] { return gm->levelObj() != nullptr; });
    }
    // A rewarded ad loaded and seen as ready (readiness is asked at most once a second).
    void RewardedLoaded() {
        // The ready set answers the game's readiness question and the event reports the load, so
        // the fake has to give both.
        ads->readyUnits.insert(REWARDED_UNIT);
        ads->events().rewarded.loaded.Invoke(REWARDED_UNIT);
        StepSeconds(1.1);
    }
    // Ends the race (won unless lost first) and waits out the placement's three seconds.
    void EndLevel(bool lost = false) {
        // The loss has to be recorded before the level end is shown, as the same ShowLevelComplete
        // call serves won and lost races.
        if (lost) levelManager()->LevelLose();
        levelManager()->ShowLevelComplete();
        StepSeconds(3.05);
    }
    void InterstitialLoaded() {
        ads->readyUnits.insert("test-interstitial");
        ads->events().interstitial.loaded.Invoke("test-interstitial");
    }
    void CloseInterstitial() {
        ads->events().interstitial.displayed.Invoke("test-interstitial");
        ads->events().interstitial.hidden.Invoke("test-interstitial");
    }
    void PlayRewarded(bool earned) {
        ads->events().rewarded.displayed.Invoke(REWARDED_UNIT);
        // The reward has to arrive between displayed and hidden: an ad hidden without it counts as
        // skipped and pays nothing.
        if (earned) ads->events().rewardedReceivedReward.Invoke(REWARDED_UNIT, AdReward{"skin", 1});
        ads->events().rewarded.hidden.Invoke(REWARDED_UNIT);
    }
    std::string ShownSkin() const { return panel->shownSkin() ? panel->shownSkin()->name() : ""; }
    // Walks the logged ob_ad_complete events by index until an empty parameter list marks the end,
    // counting those whose first parameter names the placement.
    int AdCompletes(const std::string& placement) {
        int n = 0;
        for (size_t i = 0;; ++i) {
            auto params = EventParams("ob_ad_complete", i);
            if (params.empty()) return n;
            if (params[0] == "placement=" + placement) ++n;
        }
    }

    static constexpr int SKIN_COUNT = 4;  // templates Skin-0 .. Skin-3
    FakeReviewSdk* review = nullptr;
    SurprisePanel* panel = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* rewardParent = nullptr;
};

TEST_F(RewardPlacementTest, WinningLevelThreeWithARewardedAdOpensThePanelAndAClaimGivesTheSkin) {
    WriteSave(R"({"levelIndex":3})");
    BootWithPanel();
    RewardedLoaded();
    EndLevel();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_FALSE(gm->currentPlayerSet()->gameObject().activeSelf());
    EXPECT_EQ(ShownSkin(), "Skin-1");
    EXPECT_FALSE(ads->Called("ShowInterstitial"));
    // The level number stays at 3 while the panel is open; only the claim or the decline moves it
    // to 4.
    EXPECT_EQ(gm->level(), 3);

    panel->ClaimButton();
    ASSERT_TRUE(ads->Called("ShowRewardedAd"));
    PlayRewarded(true);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(camera->activeSelf());
    Orbel::SaveData saved = SavedRecord();
    EXPECT_EQ(saved.currentSkinIndex, 1);
    EXPECT_EQ(saved.surpriseSkinIndex, 1);
    EXPECT_EQ(saved.levelIndex, 4);
    StepFrames(2);
    EXPECT_EQ(AdCompletes("Surprise"), 1);
}

TEST_F(RewardPlacementTest, LosingLevelThreeOrHavingNoRewardedAdTakesTheInterstitialPath) {
    WriteSave(R"({"levelIndex":3})");
    BootWithPanel();
    RewardedLoaded();
    InterstitialLoaded();
    // Both ads are ready here, so the loss alone keeps the panel closed, and level 3 is to be
    // played again.
    EndLevel(/*lost=*/true);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    ASSERT_TRUE(ads->Called("ShowInterstitial"));
    CloseInterstitial();
    EXPECT_EQ(gm->level(), 3);

    // Now the race is won but no ad is ready. The wait outlasts the once-a-second readiness check,
    // so the earlier yes is no longer in use.
    ads->readyUnits.clear();
    StepSeconds(1.1);
    StepUntil([this] { return levelManager() != nullptr; });
    EndLevel();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(gm->level(), 4);
    // No panel opened in either round, so the skin index has not advanced.
    EXPECT_EQ(SavedRecord().surpriseSkinIndex, 0);
}

TEST_F(RewardPlacementTest, PastTheLastSkinThePanelOffersSkinZeroAndClaimingItStartsTheCycleAgain) {
    // The next offer would be 3 + 1 = 4, which equals SKIN_COUNT and has no template, so it wraps
    // to skin 0.
    WriteSave(R"({"levelIndex":3,"surpriseSkinIndex":3,"currentSkinIndex":3})");
    BootWithPanel();
    RewardedLoaded();
    EndLevel();
    ASSERT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->skinNumber, 0);
    EXPECT_EQ(ShownSkin(), "Skin-0");
    panel->ClaimButton();
    PlayRewarded(true);
    Orbel::SaveData saved = SavedRecord();
    EXPECT_EQ(saved.currentSkinIndex, 0);
    EXPECT_EQ(saved.surpriseSkinIndex, 0);

    // Level number 7 is the next offer: skin 1 again.
    gm->LevelIndexUpdate(3);
    // Reloading at index 3 reaches the next offer without playing the levels between; the saved
    // skin index 0 then gives 0 + 1 = 1.
    gm->LevelLoad();
    StepUntil([this] { return levelManager() != nullptr; });
    RewardedLoaded();
    EndLevel();
    EXPECT_EQ(panel->skinNumber, 1);
}

TEST_F(RewardPlacementTest, AFailedClaimLeavesThePanelAndADeclineKeepsTheIncrementedIndex) {
    WriteSave(R"({"levelIndex":3})");
    BootWithPanel();
    RewardedLoaded();
    EndLevel();
    panel->ClaimButton();
    PlayRewarded(false);  // closed before the reward: Skipped
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // The skipped ad changes neither skin nor level, and the panel stays open for another answer.
    EXPECT_EQ(SavedRecord().currentSkinIndex, 0);
    EXPECT_EQ(gm->level(), 3);

    panel->NoThanksButton();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    Orbel::SaveData saved = SavedRecord();
    EXPECT_EQ(saved.levelIndex, 4);
    // The offer itself uses up the skin: the surprise index goes from 0 to 1 although the worn
    // skin stays 0, so the next offer is 1 + 1 = 2.
    EXPECT_EQ(saved.surpriseSkinIndex, 1);
    EXPECT_EQ(saved.currentSkinIndex, 0);
    StepFrames(2);
    EXPECT_EQ(AdCompletes("Surprise"), 0);

    // The next offer shows the skin after the declined one.
    gm->LevelIndexUpdate(3);
    gm->LevelLoad();
    StepUntil([this] { return levelManager() != nullptr; });
    RewardedLoaded();
    EndLevel();
    EXPECT_EQ(ShownSkin(), "Skin-2");
}

TEST_F(RewardPlacementTest, AfterTenMinutesOfPlayTheNextLevelEndAsksForAReviewOnceAndShowsNoInterstitial) {
    // Half a second short of ten minutes (600 s), so the one-second step after the boot carries
    // the play time over the limit.
    WriteSave(R"({"levelIndex":1,"playTime":599.5})");
    BootWithPanel();
    StepSeconds(1);
    EndLevel();
    EXPECT_TRUE(SavedRecord().reviewRequested);
    EXPECT_THAT(review->calls, ElementsAre("CreateClient", "RequestReviewFlow", "LaunchReviewFlow fake-review-1"));
    StepFrames(2);
    EXPECT_EQ(gm->level(), 2);
    EXPECT_FALSE(ads->Called("ShowInterstitial"));

    StepUntil([this] { return levelManager() != nullptr; });
    InterstitialLoaded();
    EndLevel();
    // Still the three calls of the first request: play time remains past the limit, but the saved
    // reviewRequested flag stops a second one, and the interstitial takes its turn.
    EXPECT_EQ(review->calls.size(), 3u);
    ASSERT_TRUE(ads->Called("ShowInterstitial"));
    CloseInterstitial();
    EXPECT_EQ(gm->level(), 3);
    StepFrames(2);
    EXPECT_EQ(AdCompletes("Interstitial"), 1);
}

TEST_F(RewardPlacementTest, TheLevelWaitsForTheReviewFlowAndALostLevelIsStillRepeated) {
    WriteSave(R"({"levelIndex":2,"playTime":700})");
    BootWithPanel();
    // Set after the boot, which creates the fake; the flow's operation then stays pending until
    // the test completes it.
    review->hold = true;
    EndLevel(/*lost=*/true);
    StepSeconds(5);
    ASSERT_EQ(review->operations.size(), 1u);
    EXPECT_TRUE(failedPanel->activeSelf());  // still on the result while the flow runs
    // Even a failed flow releases the level and counts as the one request; level 2 comes again
    // because the race was lost.
    review->operations[0]->Complete(ReviewErrorCode::InvalidRequest);
    StepFrames(1);
    EXPECT_EQ(gm->level(), 2);
    EXPECT_TRUE(SavedRecord().reviewRequested);
    StepUntil([this] { return levelManager() != nullptr; });
    EXPECT_NE(levelManager(), nullptr);
}

}  // namespace
}  // namespace mf::test
