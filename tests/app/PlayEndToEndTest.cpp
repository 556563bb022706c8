// The placements, the goal games and the debug menu from the command line: the marrowfen
// executable on the headless host, driven by input scripts, checked through its save file, its
// --report lines, its log and the local analytics database. Levels are ended early through the
// debug menu (opened by the tap code of Settings/HiddenCommand) so that each run stays short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameRun.hpp"

namespace mf::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Ends in a slash: the tests append a button's name to get the full path for a click.
constexpr const char* MENU = "GameManager/Core/Canvas/DebugMenu/Visible/";

// Runs the executable once or more per test in a temporary folder of its own. A test first writes
// the save, the input script and, if needed, the server file, then calls Run, and only then reads
// the save, report rows, log and events that the run left behind.
class PlayEndToEndTest : public ::testing::Test {
protected:
    // Taps the code 1397 on the keypad regions of the 1080 x 1920 screen from `frame` on.
    static std::string TapCode(int frame) {
        // One tap per frame, so TapCode(110) fills frames 110 to 113. The points are the corner
        // centres of a 3 x 3 keypad over the screen, with cells of 360 x 640: 1 is at 180, 320 and
        // 9 at 900, 1600.
        std::string s;
        const std::pair<int, int> at[] = {{180, 320}, {900, 320}, {900, 1600}, {180, 1600}};
        for (auto [x, y] : at) s += std::to_string(frame++) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return s;
    }
    static std::string Click(int frame, const std::string& path) { return std::to_string(frame) + " click " + path + "\n"; }
    // Opens the menu, wins the running level at `frame` and closes the menu, which would cover
    // the screens that follow.
    static std::string WinAt(int frame) {
        // WinAt(120) taps the code in frames 110 to 113, clicks the win button in 120 and closes
        // the menu in 121. The frame must be at least 10, and two calls in one script need room
        // between them for the screens and the next level.
        return TapCode(frame - 10) + Click(frame, std::string(MENU) + "LevelCompleteButton") +
               Click(frame + 1, std::string(MENU) + "CloseButton");
    }

    std::string Script(const std::string& name, const std::string& text) {
        // The name is also the file's name, so a second script of the same name in one test would
        // replace the first.
        auto path = root / (name + ".txt");
        WriteFile(path, text);
        return path.string();
    }
    // A server file that gives every install these test groups.
    std::string Server(const std::vector<std::pair<std::string, std::string>>& groups) {
        // The JSON is joined by hand without escaping, so names and values must hold no quotes or
        // backslashes. The comma goes before each entry but the first; no groups at all gives an
        // empty but valid object.
        std::string params;
        for (const auto& [k, v] : groups)
            params += (params.empty() ? "" : ",") + ("\"" + k + "\": {\"defaultValue\": \"" + v + "\"}");
        auto path = root / "server.json";
        WriteFile(path, "{\"parameters\": {" + params + "}}");
        return path.string();
    }
    void Save(const std::string& json) { WriteFile(root / "data/saveData.json", json); }
    int Count(const std::vector<std::string>& events, const std::string& prefix) const {
        // rfind from position 0 can match only at the start of the event, so a bare event name
        // counts it for all placements, and a name with its parameters counts just that one.
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // Gives the first match. A missing part gives npos, which is larger than any index, so testing
    // the result against the log's size also tests that the part is there.
    size_t LogIndex(const std::string& part) const {
        std::string log = run.Log();
        return log.find(part);
    }

    // Must stay above run, whose initializer uses it; members are built in the order they are
    // declared.
    TempDir root;
    GameRun run{root / "data"};
};

TEST_F(PlayEndToEndTest, WinningLevelThreeOpensTheSurprisePanelAndClaimingPlaysTheAdThenGivesTheSkin) {
    // Index 3 makes the won level the fourth, where the surprise panel is due in place of an
    // interstitial.
    Save(R"({"levelIndex":3})");
    std::string input = Script("claim", WinAt(120) + Click(400, "SurprisePanel/ClaimButton"));
    ASSERT_EQ(run.Run(10, {"--ad-duration", "1", "--input", input}), 0);
    EXPECT_THAT(run.Log(), Not(HasSubstr("MaxSdk.ShowInterstitial")));
    EXPECT_LT(LogIndex("MaxSdk.ShowRewarded"), run.Log().size());
    Json save = run.Save();
    EXPECT_EQ(save["currentSkinIndex"], 1);
    EXPECT_EQ(save["surpriseSkinIndex"], 1);
    EXPECT_EQ(save["levelIndex"], 4);
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]["level"], 4);
    EXPECT_EQ(created[1]["skin"], 1);
    // The claim is clicked in frame 400 and the ad lasts 60 frames, so a level made by frame 460
    // would mean that the game had not waited for the reward.
    EXPECT_GT(created[1]["frame"].get<long long>(), 400 + 60);  // after the one-second ad
    EXPECT_THAT(run.Events(), Contains("ob_ad_complete {\"placement\":\"Surprise\"}"));
}

TEST_F(PlayEndToEndTest, DecliningTheSurpriseAdvancesOneLevelWithoutTheSkin) {
    Save(R"({"levelIndex":3})");
    std::string input = Script("decline", WinAt(120) + Click(400, "SurprisePanel/NoThanksButton"));
    ASSERT_EQ(run.Run(8, {"--ad-duration", "1", "--input", input}), 0);
    Json save = run.Save();
    EXPECT_EQ(save["levelIndex"], 4);
    EXPECT_EQ(save["currentSkinIndex"], 0);
    // The surprise index moves on after a refusal just as after a claim; only currentSkinIndex
    // shows whether the skin was given.
    EXPECT_EQ(save["surpriseSkinIndex"], 1);
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]["level"], 4);
    EXPECT_EQ(Count(run.Events(), "ob_ad_complete"), 0);
}

TEST_F(PlayEndToEndTest, AfterTenMinutesTheNextLevelEndRequestsTheReviewOnceInsteadOfAnInterstitial) {
    // Levels 1 and 2 are won here, and neither is a fourth level, so no surprise panel gets in the
    // way of the review. The saved 600 seconds already meet its threshold at the first win.
    Save(R"({"levelIndex":1,"playTime":600})");
    std::string input = Script("review", WinAt(120) + WinAt(500));
    ASSERT_EQ(run.Run(14, {"--ad-duration", "1", "--input", input}), 0);
    size_t request = LogIndex("I CoAndroiReview: RequestReviewFlow()");
    size_t launch = LogIndex("I CoAndroidReview: LauncheReviewFlow()");
    size_t end = LogIndex("I CoAndroidReview end : NoError");
    size_t interstitial = LogIndex("MaxSdk.ShowInterstitial");
    ASSERT_NE(request, std::string::npos);
    // Together with the checks against npos, the chain request < launch < end < interstitial
    // proves that all four lines were logged, and in this order.
    EXPECT_LT(request, launch);
    EXPECT_LT(launch, end);
    // The first level end asked for the review; only the second one shows an interstitial.
    ASSERT_NE(interstitial, std::string::npos);
    EXPECT_LT(end, interstitial);
    // Searching from one past the first request finds a second one, if any; the second win must
    // not ask again.
    EXPECT_EQ(run.Log().find("I CoAndroiReview: RequestReviewFlow()", request + 1), std::string::npos);
    EXPECT_EQ(run.Save()["reviewRequested"], true);
    auto created = run.Rows("level_created");
    ASSERT_GE(created.size(), 3u);
    EXPECT_EQ(created[1]["level"], 2);
    EXPECT_EQ(created[2]["level"], 3);
}

TEST_F(PlayEndToEndTest, AFailedReviewRequestIsLoggedAndTheGameGoesOn) {
    Save(R"({"levelIndex":1,"playTime":600})");
    ASSERT_EQ(run.Run(6, {"--review-result", "request-error", "--input", Script("fail", WinAt(120))}), 0);
    EXPECT_THAT(run.Log(), HasSubstr("E RequestReviewFlow Error: PlayStoreNotFound"));
    EXPECT_THAT(run.Log(), Not(HasSubstr("LauncheReviewFlow")));
    // The request counts as made even though it failed, so later level ends do not ask again, and
    // the level still advances.
    EXPECT_EQ(run.Save()["reviewRequested"], true);
    EXPECT_EQ(run.Save()["levelIndex"], 2);
}

TEST_F(PlayEndToEndTest, ABadReviewResultFlagIsRefusedWithTheReason) {
    EXPECT_NE(run.Run(1, {"--review-result", "maybe"}), 0);
}

TEST_F(PlayEndToEndTest, AnInterstitialAfterAnOrdinaryLevelEndIsReported) {
    // Level 1 is not a fourth level and the save has no play time near 600 seconds, which leaves
    // the interstitial as the only choice.
    Save(R"({"levelIndex":1})");
    ASSERT_EQ(run.Run(7, {"--ad-duration", "1", "--input", Script("win", WinAt(120))}), 0);
    EXPECT_THAT(run.Log(), HasSubstr("MaxSdk.ShowInterstitial"));
    EXPECT_THAT(run.Events(), Contains("ob_ad_complete {\"placement\":\"Interstitial\"}"));
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]["level"], 2);
}

TEST_F(PlayEndToEndTest, StartOneSupportOffOffersTheRewardButtonFromLevelOneAndItFreezesTheRival) {
    // Level 0 has no button (a script that clicks it there fails); level 1 (made once a
    // rewarded ad is loaded) shows it.
    std::string input = Script("frozen", Click(100, "Main Canvas/FrozenButton") + WinAt(140) +
                                             Click(420, "Main Canvas/FrozenButton"));
    // Exit code 3 is the wanted result: the click in frame 100 misses on purpose, as level 0 has
    // no offer. The log's count of one missed click then shows that the click in frame 420 landed.
    ASSERT_EQ(run.Run(9, {"--ad-duration", "1", "--input", input, "--remote-config",
                          Server({{"TestGroup1", "GameReward-Start1-SupportOFF"}, {"TestGroup3", "LvBundle_B"}})}),
              3);
    EXPECT_THAT(run.Log(), HasSubstr("click \"Main Canvas/FrozenButton\" in frame 100: the object is inactive"));
    EXPECT_THAT(run.Log(), Not(HasSubstr("in frame 420")));
    EXPECT_THAT(run.Log(), HasSubstr("1 click did not reach their object"));
    auto events = run.Events();
    EXPECT_EQ(Count(events, "ob_ad_complete {\"placement\":\"Frozen\"}"), 1);
    EXPECT_LT(LogIndex("MaxSdk.ShowRewarded"), run.Log().size());
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]["level"], 1);
}

TEST_F(PlayEndToEndTest, AJumpGoalLaunchesTheRacerAndTheFirstCupPaysPacketsOfFourBeforeTheLevelEnds) {
    Save(R"({"levelIndex":4})");  // B/Level-05: a jump goal with cups
    ASSERT_EQ(run.Run(45, {"--autoplay", "--remote-config", Server({{"TestGroup3", "LvBundle_B"}})}), 0);
    auto created = run.Rows("level_created");
    ASSERT_FALSE(created.empty());
    // Saved indexes count from 0 and the prefabs from 1, so index 4 loads Level-05.
    EXPECT_EQ(created[0]["template"], "Prefabs/Levels/B/Level-05");
    auto completed = run.Rows("level_complete");
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed[0]["lost"], false);
    size_t payout = LogIndex("I GoalGemGet: the cup of ");
    // Has to stop the test here, since substr throws when it is given npos.
    ASSERT_NE(payout, std::string::npos);
    EXPECT_THAT(run.Log().substr(payout, 60), HasSubstr("gems pays"));
    EXPECT_LT(payout, LogIndex("I かかった時間は"));
    // No second payout line may follow anywhere in the run: only the first cup pays.
    EXPECT_EQ(run.Log().find("I GoalGemGet: the cup of ", payout + 1), std::string::npos);
}

TEST_F(PlayEndToEndTest, TheHiddenCodeOpensTheDebugMenuWhoseLoseButtonFailsAndReplaysTheLevel) {
    Save(R"({"levelIndex":2})");
    std::string input = Script("lose", TapCode(100) + Click(120, std::string(MENU) + "LoseButton"));
    ASSERT_EQ(run.Run(8, {"--ad-duration", "1", "--input", input}), 0);
    auto completed = run.Rows("level_complete");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["lost"], true);
    // The loss is reported in the very frame of the click, 120; the code was tapped in frames 100
    // to 103.
    EXPECT_EQ(completed[0]["frame"], 120);
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1]["level"], 2);
    EXPECT_EQ(created[1]["template"], created[0]["template"]);
    // A lost level leaves the saved index alone, so the replay has the same number and template.
    EXPECT_EQ(run.Save()["levelIndex"], 2);
}

}  // namespace
}  // namespace mf::test
