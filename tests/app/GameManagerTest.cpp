// The level flow over the whole boot: level choice, win and loss, the result panels, the
// analytics events and the in-race reward offers.
#include <algorithm>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "hud/GemGet.hpp"
#include "race/PlayerSet.hpp"

namespace mf::test {
namespace {

using ::testing::ElementsAre;

// Boots the whole game through the fixture, ends races by calling the level manager's report
// methods directly, and checks the outcome in the GameManager, the save file and the analytics
// log. Whatever the boot reads, such as a save file or the remote test groups in setup, has to be
// in place before BootToLevel. A report only starts the change of level, so the tests step frames
// until the level name or a panel changes before they look at the new state. Logged events
// likewise get a few frames before they are read.
class GameManagerTest : public GameFixture {
protected:
    void WriteSave(const std::string& json) { WriteFile(data / "saveData.json", json); }
    // Gives an empty string while no level exists, so it can be polled inside StepUntil during a
    // level change.
    std::string LevelName() const { return gm->levelObj() ? gm->levelObj()->name() : ""; }
    // Counts scene roots with a two-character name starting with L, such as L0 or L2. A count
    // above one means the previous level was left in the scene after its successor was made.
    size_t LevelInstances() {
        size_t n = 0;
        for (const auto& root : engine.scene().roots())
            if (root->name().rfind("L", 0) == 0 && root->name().size() == 2) ++n;
        return n;
    }
};

TEST_F(GameManagerTest, FirstStartLogsTheMissingFileSavesLevelZeroAndPlaysLevel0) {
    // The capture has to open before the boot, because the missing save is logged while booting.
    LogCapture log;
    BootToLevel();
    EXPECT_TRUE(log.ContainsSubstring("FileNotFoundException"));
    EXPECT_EQ(gm->level(), 0);
    EXPECT_EQ(LevelName(), "L0");
    EXPECT_TRUE(std::filesystem::exists(data / "saveData.json"));
    EXPECT_EQ(SavedRecord().levelIndex, 0);
    EXPECT_EQ(engine.application().targetFrameRate, 60);
}

TEST_F(GameManagerTest, TheStartRoutineResumesTheSavedLevelAndRewritesTheFileOnce) {
    WriteSave(R"({"levelIndex":4,"gemIndex":7})");
    auto before = std::filesystem::last_write_time(data / "saveData.json");
    BootToLevel();
    EXPECT_EQ(gm->level(), 4);
    // List B holds three levels: number 4 plays entry 1.
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_NE(std::filesystem::last_write_time(data / "saveData.json"), before);
    EXPECT_EQ(SavedRecord().gemIndex, 7);
}

TEST_F(GameManagerTest, LevelNumbersWalkTheListAndWrapToEntryZeroAfterTheFirstPass) {
    BootToLevel();
    // List B = L1, L2, L3; level 0 is always the _level0 template.
    std::vector<std::string> played;
    // From level 1 on, the entry is the number modulo the list size: 5 mod 3 = 2 gives L3, and 30
    // mod 3 = 0 gives L1. Level 0 plays its own template, so the first pass starts at entry 1 and
    // L1 first appears at level 3.
    for (int level : {0, 1, 2, 3, 4, 5, 6, 30}) played.push_back(gm->TemplateForLevel(level)->path);
    EXPECT_THAT(played, ElementsAre("Prefabs/Levels/T/L0", "Prefabs/Levels/T/L2", "Prefabs/Levels/T/L3",
                                    "Prefabs/Levels/T/L1", "Prefabs/Levels/T/L2", "Prefabs/Levels/T/L3",
                                    "Prefabs/Levels/T/L1", "Prefabs/Levels/T/L1"));
}

struct ListCase {
    std::optional<std::string> group;
    size_t listSize;  // A holds 2 templates, B 3
};

class LevelListChoiceTest : public GameManagerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LevelListChoiceTest, TestGroupThreeChoosesTheList) {
    // Without a group the remote values stay untouched, which covers a player for whom the key was
    // never set.
    if (GetParam().group) setup.remote = {{"TestGroup3", *GetParam().group}};
    BootToLevel();
    EXPECT_EQ(gm->levelList().size(), GetParam().listSize);
}

// Only the exact text LvBundle_A selects the short list. A missing value, another letter case and
// an unknown name all fall back to list B.
INSTANTIATE_TEST_SUITE_P(Groups, LevelListChoiceTest,
                         ::testing::Values(ListCase{"LvBundle_A", 2}, ListCase{"LvBundle_B", 3},
                                           ListCase{std::nullopt, 3}, ListCase{"lvbundle_a", 3},
                                           ListCase{"LvBundle_C", 3}));

TEST_F(GameManagerTest, AWonLevelAdvancesAndALostOneRepeatsWithTheSameTemplate) {
    BootToLevel();
    StepSeconds(0.5);
    EXPECT_FALSE(completePanel->activeSelf());
    // With no loss reported first, the report counts as a win. Level 1 then plays entry 1 mod 3,
    // which is L2.
    levelManager()->ShowLevelComplete();
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return LevelName() == "L2"; }));
    EXPECT_EQ(gm->level(), 1);
    EXPECT_EQ(SavedRecord().levelIndex, 1);
    EXPECT_FALSE(completePanel->activeSelf());

    // Losing only sets the flag; the report that follows reads it and picks the failed panel.
    levelManager()->LevelLose();
    EXPECT_TRUE(gm->lose);
    levelManager()->ShowLevelComplete();
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(completePanel->activeSelf());
    // A repeated level keeps the name L2, so the name can't signal the change. The panel closing
    // does, and the extra frames let the new instance settle and the old one go.
    ASSERT_TRUE(StepUntil([&] { return !failedPanel->activeSelf(); }));
    StepFrames(6);
    EXPECT_EQ(gm->level(), 1);
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_FALSE(gm->lose);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_EQ(SavedRecord().levelIndex, 1);
    EXPECT_EQ(LevelInstances(), 1u);
    // The second argument is a zero-based occurrence: 0 is the start of level 0 at boot, 1 the
    // start after the win, 2 the repeat after the loss. Both later ones carry index 1.
    EXPECT_THAT(EventParams("level_start", 1), ElementsAre("index=1", ::testing::StartsWith("time=")));
    EXPECT_THAT(EventParams("level_start", 2), ElementsAre("index=1", ::testing::StartsWith("time=")));
}

// Each level's racer set reports to that level's own LevelManager, handed over as the level is made.
TEST_F(GameManagerTest, EachLevelsRacerSetIsHandedThatLevelsLevelManager) {
    // A fatal assertion in here leaves only the lambda, not the test. The pointer is compared with
    // the manager found under the current level, so a set still holding the previous level's
    // manager fails on the second call.
    auto expectHandedItsLevelManager = [&] {
        PlayerSet* set = gm->currentPlayerSet();
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(set->outcomes);
        EXPECT_EQ(set->outcomes.Get(), gm->levelObj()->GetComponentInChildren<LevelManager>());
    };
    BootToLevel();
    ASSERT_EQ(LevelName(), "L0");
    expectHandedItsLevelManager();
    levelManager()->ShowLevelComplete();
    ASSERT_TRUE(StepUntil([&] { return LevelName() == "L2"; }));
    expectHandedItsLevelManager();
}

constexpr int32_t MAX_LEVEL = std::numeric_limits<int32_t>::max();

class LargestLevelTest : public GameManagerTest, public ::testing::WithParamInterface<int32_t> {};

// Starting one below the maximum, the win reaches it; starting at the maximum, the number stays
// there. A plain increment would overflow a signed 32-bit integer in the second case.
TEST_P(LargestLevelTest, AWonLevelNeverTakesTheNumberPastItsLargestValue) {
    WriteSave(R"({"levelIndex":)" + std::to_string(GetParam()) + "}");
    BootToLevel();
    ASSERT_EQ(gm->level(), GetParam());
    const std::string played = LevelName();
    levelManager()->ShowLevelComplete();
    // At the maximum the same template is played again, so the wait is on the panel rather than on
    // a new level name.
    ASSERT_TRUE(StepUntil([&] { return !completePanel->activeSelf(); }));
    StepFrames(6);
    EXPECT_EQ(gm->level(), MAX_LEVEL);
    EXPECT_EQ(SavedRecord().levelIndex, MAX_LEVEL);
    EXPECT_EQ(EventParams("level_start", 1)[0], "index=" + std::to_string(MAX_LEVEL));
    // Only this case must repeat its template. From one below, the number goes from a multiple of
    // three (entry 0) to the maximum, whose remainder is 1 (entry 1), so the name changes.
    if (GetParam() == MAX_LEVEL) {
        EXPECT_EQ(LevelName(), played);
    }
}

INSTANTIATE_TEST_SUITE_P(NearTheEnd, LargestLevelTest, ::testing::Values(MAX_LEVEL - 1, MAX_LEVEL));

TEST_F(GameManagerTest, LevelEventsCarryTruncatedTimesAndFollowTheUserProperties) {
    // The fraction shows that times are cut, not rounded up: level_start reports the total play
    // time, 100.2 plus a short boot, as 100. level_end reports the race alone, about 2.5 seconds,
    // as 2.
    WriteSave(R"({"playTime":100.2})");
    BootToLevel();
    StepSeconds(2.5);
    levelManager()->ShowLevelComplete();
    StepFrames(2);
    EXPECT_THAT(EventParams("level_start"), ElementsAre("index=0", "time=100"));
    EXPECT_THAT(EventParams("level_end"), ElementsAre("index=0", "time=2"));
    // The transcript holds properties and events in one sequence, so comparing the two iterators
    // compares the order in which they were sent.
    auto t = analytics->Transcript();
    auto property = std::find(t.begin(), t.end(), "property:TestGroup6");
    auto start = std::find(t.begin(), t.end(), "event:level_start");
    ASSERT_NE(property, t.end());
    ASSERT_NE(start, t.end());
    EXPECT_LT(property, start);
}

TEST_F(GameManagerTest, PlayTimeGrowsOnUnscaledTimeFromTheFirstFrame) {
    Boot();
    StepSeconds(1.0);  // the ad SDK is not ready yet: still booting
    engine.time().timeScale = 0;
    StepSeconds(1.0);
    // The second spent at time scale 0 counts as fully as the first. The expected sum is those two
    // seconds plus one more frame.
    EXPECT_NEAR(gm->core()->saveData().playTime, 2.0 + FRAME, 1e-3);
}

TEST_F(GameManagerTest, ASecondReportOfTheSameRaceIsIgnored) {
    BootToLevel();
    LogCapture log;
    levelManager()->ShowLevelComplete();
    levelManager()->ShowLevelComplete();
    EXPECT_TRUE(log.ContainsSubstring("has already ended"));
    ASSERT_TRUE(StepUntil([&] { return LevelName() == "L2"; }));
    // Five more seconds give a wrongly accepted second report time to show itself, as level 2, a
    // second level instance or another level_end.
    StepSeconds(5);
    EXPECT_EQ(gm->level(), 1);
    EXPECT_EQ(LevelInstances(), 1u);
    StepFrames(2);
    auto events = LoggedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_end"), 1);
}

TEST_F(GameManagerTest, TheGemCounterIsHiddenAtBootAndGemTotalsAreSaved) {
    SceneObject* counter = scene().CreateObject("GemCounter");
    // The game is put together by hand here because the counter has to be attached before the
    // first frame runs.
    AddModules();
    BuildGameManager();
    gm->gemGet = counter->AddComponent<GemGet>();
    StepFrames(1);
    SdkReady();
    ASSERT_TRUE(StepUntil([&] { return gm->levelObj() != nullptr; }));
    EXPECT_FALSE(counter->activeSelf());
    // The total is read back from disk without a frame in between, so the update itself must write
    // the save.
    gm->GemIndexUpdate(12);
    EXPECT_EQ(SavedRecord().gemIndex, 12);
}

// --- the in-race reward offer ----------------------------------------------------------------

struct OfferCase {
    std::optional<std::string> slot1;
    int levelIndex;
    bool atStart;    // offered by the level-start rule
    bool support;    // offered by the falling-behind rule
};

class RewardOfferTest : public GameManagerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RewardOfferTest, TestGroupOneDecidesWhenTheButtonIsOffered) {
    const OfferCase& c = GetParam();
    if (c.slot1) setup.remote = {{"TestGroup1", *c.slot1}};
    WriteSave(R"({"levelIndex":)" + std::to_string(c.levelIndex) + "}");
    BootToLevel();
    // The ad becomes ready only after the boot. The start rule has then already registered its
    // listener but left the button hidden, which is why listener count and visibility are checked
    // separately.
    ads->readyUnits.insert(REWARDED_UNIT);
    EXPECT_EQ(frozen->onClick.ListenerCount(), c.atStart ? 1u : 0u);
    EXPECT_FALSE(frozen->gameObject().activeSelf());  // no rewarded ad was ready at the start
    StepSeconds(1.1);                                  // the readiness is asked at most once a second
    gm->SupportGameRewardAB();
    EXPECT_EQ(frozen->gameObject().activeSelf(), c.support);
    // When both rules apply the count is still 1: the falling-behind rule must not add a second
    // listener, or one reward would be handled twice.
    EXPECT_EQ(frozen->onClick.ListenerCount(), c.atStart || c.support ? 1u : 0u);
}

// Start1 offers from level 1 but not at 0, and Start3 offers at 2 but not at 3. With no value the
// start offers come at 2 and 5 but not 1, without support, while an unknown value offers nothing.
INSTANTIATE_TEST_SUITE_P(
    Slots, RewardOfferTest,
    ::testing::Values(OfferCase{"GameReward-Start1-SupportOFF", 1, true, false},
                      OfferCase{"GameReward-Start1-SupportOFF", 0, false, false},
                      OfferCase{"GameReward-Start1-SupportON", 3, true, true},
                      OfferCase{"GameReward-Start3-SupportON", 2, true, true},
                      OfferCase{"GameReward-Start3-SupportON", 3, false, true},
                      OfferCase{"GameReward-SupportON", 2, false, true},
                      OfferCase{std::nullopt, 2, true, false}, OfferCase{std::nullopt, 5, true, false},
                      OfferCase{std::nullopt, 1, false, false}, OfferCase{"other", 4, false, false}));

TEST_F(GameManagerTest, BothOfferRulesAndAnEarnedRewardRunTheFreezeOnce) {
    setup.remote = {{"TestGroup1", "GameReward-Start1-SupportON"}};
    WriteSave(R"({"levelIndex":1})");
    BootToLevel();
    gm->SupportGameRewardAB();
    SceneObject* vcam = gm->currentPlayerSet()->enemyVcam.Get();
    ASSERT_NE(vcam, nullptr);
    // Invoking the reward event directly stands for an earned reward, so no ad has to be shown.
    gm->rewardType.Invoke();
    gm->rewardType.Invoke();  // the handler removed itself: nothing more happens
    EXPECT_TRUE(vcam->activeSelf());
    EXPECT_FALSE(frozen->gameObject().activeSelf());
    // The two checks bracket the length of the freeze: the enemy camera is still on after 1.9
    // seconds and off after 2.1.
    StepSeconds(1.9);
    EXPECT_TRUE(vcam->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(vcam->activeSelf());
    StepFrames(1);
    auto events = LoggedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ob_ad_complete"), 1);
    EXPECT_THAT(EventParams("ob_ad_complete"), ElementsAre("placement=Frozen"));
}

TEST_F(GameManagerTest, ARefusedRewardedAdUnfreezesAtOnceAndGrantsNothing) {
    setup.remote = {{"TestGroup1", "GameReward-Start1-SupportOFF"}};
    WriteSave(R"({"levelIndex":1})");
    BootToLevel();
    // No ad was ready at the start, so the button is hidden and has to be switched on by hand
    // before the press.
    frozen->gameObject().SetActive(true);
    frozen->Press();  // no rewarded ad is loaded
    // Checked before any frame runs: the refusal must restore the time scale within the press
    // itself.
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    StepFrames(2);
    auto events = LoggedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ob_ad_complete"), 0);
}

TEST_F(GameManagerTest, AShownInterstitialIsReportedAndTheLevelAdvancesWhenItCloses) {
    BootToLevel();
    // The unit is marked ready before the loaded event fires, so the fake network already agrees
    // with what the event announces.
    ads->readyUnits.insert("test-interstitial");
    ads->events().interstitial.loaded.Invoke("test-interstitial");
    levelManager()->ShowLevelComplete();
    StepSeconds(3.1);
    ASSERT_TRUE(ads->Called("ShowInterstitial"));
    EXPECT_EQ(gm->level(), 0);  // the ad is on screen
    ads->events().interstitial.displayed.Invoke("test-interstitial");
    // No frame is stepped between this event and the level check, so the advance happens inside
    // the hidden callback.
    ads->events().interstitial.hidden.Invoke("test-interstitial");
    EXPECT_EQ(gm->level(), 1);
    StepFrames(2);
    EXPECT_THAT(EventParams("ob_ad_complete"), ElementsAre("placement=Interstitial"));
}

}  // namespace
}  // namespace mf::test
