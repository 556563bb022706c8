// The game from the command line, as a player's machine runs it: the marrowfen executable on the
// headless host with a temporary data folder, checked through its save file, its --report
// lines, its log and the local analytics database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/GameRun.hpp"

namespace mf::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class EndToEndTest : public ::testing::Test {
protected:
    std::filesystem::path data() const { return root / "data"; }
    static size_t LevelCount(const std::string& list) {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(MARROWFEN_SOURCE_DIR "/assets/Prefabs/Levels/" + list))
            if (e.path().extension() == ".json") ++n;
        return n;
    }
    // A remote-configuration server file that gives every install `group` in slot 3.
    std::string ServerWithListGroup(const std::string& group) {
        auto path = root / ("server-" + group + ".json");
        WriteFile(path, R"({"parameters": {"TestGroup3": {"defaultValue": ")" + group + R"("}}})");
        return path.string();
    }

    TempDir root;
    GameRun run{root / "data"};
};

TEST_F(EndToEndTest, TheFirstStartLogsTheMissingSaveFileAndSavesLevelZero) {
    ASSERT_EQ(run.Run(3), 0);
    EXPECT_THAT(run.Log(), HasSubstr("E FileNotFoundException"));
    EXPECT_THAT(run.Log(), HasSubstr("saveData.json"));
    EXPECT_EQ(run.Save()["levelIndex"], 0);
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["level"], 0);
    EXPECT_EQ(created[0]["template"], "Prefabs/Levels/_level0");
    EXPECT_EQ(created[0]["skin"], 0);
}

TEST_F(EndToEndTest, AConsentApplicableFirstStartWaitsForAcceptAndTheNextStartShowsNoDialog) {
    auto script = root / "accept.txt";
    WriteFile(script,
              "120 click GameManager/Core/Canvas/GdprDialog/Panel/PrivacyPolicyButton\n"
              "240 click GameManager/Core/Canvas/GdprDialog/Panel/AcceptButton\n");
    ASSERT_EQ(run.Run(6, {"--ad-consent", "applies", "--input", script.string()}, "first"), 0);
    EXPECT_THAT(run.Log(), HasSubstr("I OnClickGdprPrivacyPolicy"));
    EXPECT_THAT(run.Log(), HasSubstr("I OnClickGdprAccept"));
    EXPECT_EQ(run.Save()["gdprAccepted"], true);
    auto created = run.Rows("level_created");
    ASSERT_FALSE(created.empty());
    EXPECT_GT(created[0]["frame"].get<long long>(), 240);

    ASSERT_EQ(run.Run(3, {"--ad-consent", "applies"}, "second"), 0);
    EXPECT_THAT(run.Log(), ::testing::Not(HasSubstr("OnClickGdprAccept")));
    created = run.Rows("level_created");
    ASSERT_FALSE(created.empty());
    EXPECT_LT(created[0]["frame"].get<long long>(), 120);
    EXPECT_EQ(run.Save()["gdprAccepted"], true);
}

TEST_F(EndToEndTest, WithoutAnAcceptTheLevelNeverLoadsAndNothingIsRecorded) {
    ASSERT_EQ(run.Run(15, {"--ad-consent", "applies"}), 0);
    EXPECT_TRUE(run.Rows("level_created").empty());
    // The boot never got as far as writing the save file: the next start asks again.
    EXPECT_FALSE(std::filesystem::exists(data() / "saveData.json"));
}

TEST_F(EndToEndTest, ARemoteConfigurationThatNeverSettlesHoldsTheBootForTenSecondsOnly) {
    // A fetch that takes ten minutes keeps the configuration initialising far past the limit.
    ASSERT_EQ(run.Run(14, {"--remote-config-latency", "600000"}), 0);
    EXPECT_THAT(run.Log(), HasSubstr("W Core: the remote configuration has not settled after 10 s"));
    auto created = run.Rows("level_created");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_GE(created[0]["frame"].get<long long>(), 600);
    EXPECT_LT(created[0]["frame"].get<long long>(), 700);
}

TEST_F(EndToEndTest, ListGroupAPlaysListAAndAnythingElseListB) {
    for (auto [group, folder] : {std::pair{"LvBundle_A", "A"}, {"LvBundle_B", "B"}, {"Other", "B"}}) {
        std::filesystem::remove_all(data());
        // Level number `count` plays entry 0 of the chosen list.
        size_t count = LevelCount(folder);
        WriteFile(data() / "saveData.json", "{\"levelIndex\":" + std::to_string(count) + "}");
        ASSERT_EQ(run.Run(3, {"--remote-config", ServerWithListGroup(group)}, group), 0);
        auto created = run.Rows("level_created");
        ASSERT_EQ(created.size(), 1u) << group;
        EXPECT_EQ(created[0]["level"], count);
        EXPECT_EQ(created[0]["template"], std::string("Prefabs/Levels/") + folder + "/Level-01") << group;
    }
}

TEST_F(EndToEndTest, WonLevelsAdvanceAndTheNextStartResumesThere) {
    ASSERT_EQ(run.Run(150, {"--autoplay"}, "first"), 0);
    auto created = run.Rows("level_created");
    auto completed = run.Rows("level_complete");
    ASSERT_GE(completed.size(), 2u);
    // Every finished level is followed by the next level number when won and the same when lost.
    for (size_t i = 0; i + 1 < created.size() && i < completed.size(); ++i) {
        int level = completed[i]["level"];
        EXPECT_EQ(created[i]["level"], level);
        EXPECT_EQ(created[i + 1]["level"], level + (completed[i]["lost"] ? 0 : 1)) << i;
    }
    EXPECT_TRUE(std::any_of(completed.begin(), completed.end(), [](const Json& r) { return r["lost"] == false; }));
    int saved = run.Save()["levelIndex"];
    EXPECT_EQ(saved, created.back()["level"]);

    ASSERT_EQ(run.Run(3, {}, "second"), 0);
    auto resumed = run.Rows("level_created");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0]["level"], saved);
}

TEST_F(EndToEndTest, AnAdWhoseEndIsNeverReportedIsAbandonedAndTheGameGoesOn) {
    // Every ad closes without telling the game: each after-level ad is abandoned at the limit
    // of Settings/AdShowLimit (60 s), and the next level loads.
    ASSERT_EQ(run.Run(400, {"--autoplay", "--ad-drop-hidden", "1"}), 0);
    auto created = run.Rows("level_created");
    ASSERT_GE(created.size(), 3u) << run.Log();
    EXPECT_GE(run.Save()["levelIndex"].get<int>(), 2);
    EXPECT_TRUE(run.LogHas("has not ended (PlayingInterstitial); it is abandoned"));
    EXPECT_TRUE(run.LogHas("AdManager: OnTimeout state=PlayingInterstitial"));
}

TEST_F(EndToEndTest, TheBotClosesTheAdCardsAndPlaysOnInEveryLanguage) {
    // The card's button reads the close word of the player's language once the ad may be closed.
    for (const char* language : {"en", "ja", "zh"}) {
        ASSERT_EQ(run.Run(400, {"--autoplay", "--language", language}, language), 0) << language;
        EXPECT_GE(run.Rows("level_complete").size(), 7u) << language << "\n" << run.Log();
        EXPECT_FALSE(run.LogHas("it is abandoned")) << language;
    }
}

TEST_F(EndToEndTest, ALostLevelIsPlayedAgain) {
    // A player who keeps the letter O, which water slows hardest, loses to the rival.
    auto script = root / "o.txt";
    std::string taps;
    for (int frame = 60; frame < 60 * 150; frame += 120) taps += std::to_string(frame) + " key O\n";
    WriteFile(script, taps);
    ASSERT_EQ(run.Run(150, {"--input", script.string()}), 0);
    auto created = run.Rows("level_created");
    auto completed = run.Rows("level_complete");
    auto lost = std::find_if(completed.begin(), completed.end(), [](const Json& r) { return r["lost"] == true; });
    ASSERT_NE(lost, completed.end());
    size_t i = static_cast<size_t>(lost - completed.begin());
    ASSERT_GT(created.size(), i + 1);
    EXPECT_EQ(created[i + 1]["level"], (*lost)["level"]);
    EXPECT_EQ(created[i + 1]["template"], created[i]["template"]);
}

TEST_F(EndToEndTest, LevelEventsReachTheAnalyticsDatabaseWithIndexAndTime) {
    ASSERT_EQ(run.Run(90, {"--autoplay"}), 0);
    ASSERT_FALSE(run.Rows("level_complete").empty());
    auto events = run.Events();
    auto first = [&](const std::string& prefix) {
        return std::find_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    };
    auto start = first("level_start ");
    auto end = first("level_end ");
    ASSERT_NE(start, events.end());
    ASSERT_NE(end, events.end());
    EXPECT_LT(first("app_open "), start);
    EXPECT_LT(start, end);
    Json startParams = Json::parse(start->substr(start->find(' ') + 1));
    Json endParams = Json::parse(end->substr(end->find(' ') + 1));
    EXPECT_EQ(startParams["index"], 0);
    EXPECT_TRUE(startParams["time"].is_number_integer());
    EXPECT_EQ(endParams["index"], 0);
    EXPECT_EQ(endParams["time"], static_cast<int>(run.Rows("level_complete")[0]["time"].get<double>()));
    auto props = run.Properties();
    EXPECT_EQ(props.size(), 6u);
    EXPECT_THAT(props, Contains(HasSubstr("TestGroup3=")));
}

TEST_F(EndToEndTest, TwoRunsWithTheSameSeedReportTheSame) {
    GameRun other{root / "other"};
    ASSERT_EQ(run.Run(100, {"--autoplay"}), 0);
    ASSERT_EQ(other.Run(100, {"--autoplay"}), 0);
    EXPECT_FALSE(run.Rows("level_complete").empty());
    EXPECT_EQ(run.ReportText(), other.ReportText());
}

}  // namespace
}  // namespace mf::test
