#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RaceFixture.hpp"
#include "app/AutoPlay.hpp"
#include "app/StallWatchdog.hpp"

namespace race_test {

// Whole races on the real level templates, headless: how long they take and who wins, for the
// bot and for a player who never changes the letter the racer starts with.
class LevelRace : public RaceFixture {
public:
    struct Result {
        float seconds = 0;
        bool lost = false;
        bool finished = false;
        int taps = 0;
        float rivalSeconds = 0;  // when the rival reached the goal first, if it did
        std::string stall;       // why an unfinished race was given up: the watchdog's report
        size_t cups = 0;         // gem cups the level offers
        bool paidOut = false;    // the winner came down in one of them
    };
    void TestBody() override {}
    // Plays one level with the bot, or (bot false) holding the start letter for the whole race.
    Result Play(const std::string& level, bool bot) {
        AddGameManager();
        AutoPlay* player = nullptr;
        if (bot) {
            player = &engine.AddModule<AutoPlay>();
            player->output = [](const std::string&) {};
        }
        if (!LoadLevel(level)) return {};
        mf::Ref<PlayerObj> racer = this->player;
        mf::Ref<LevelManager> manager = scene().Find("LevelManager")->GetComponent<LevelManager>();
        auto& watchdog = engine.AddModule<Orbel::StallWatchdog>(Orbel::StallWatchdog::Limits{.levelSeconds = 120});
        Result r;
        for (int frame = 0; racer && !watchdog.stalled(); ++frame) {
            StepFrames(1);
            // Counted once the level has started: a lane duplicator copies its cups on start.
            if (frame == 0) r.cups = scene().FindObjectsWithTag("GoalGame").size();
            if (gameManager->lose && r.rivalSeconds == 0 && manager) r.rivalSeconds = manager->endTime;
        }
        r.finished = !racer;
        if (watchdog.stalled()) r.stall = watchdog.stall()->ToString();
        // The payout takes away the cup it pays from.
        r.paidOut = scene().FindObjectsWithTag("GoalGame").size() < r.cups;
        r.seconds = manager ? manager->endTime : 0;
        r.lost = gameManager->lose;
        r.taps = player ? player->taps() : 0;
        return r;
    }
};

LevelRace::Result PlayFresh(const std::string& level, bool bot) {
    LevelRace run;
    return run.Play(level, bot);
}

using Json = nlohmann::json;

const Json* GameManagerFields(const Json& node) {
    for (const char* key : {"roots", "children"})
        if (node.contains(key))
            for (const Json& child : node[key])
                if (const Json* f = GameManagerFields(child)) return f;
    if (node.contains("components"))
        for (const Json& c : node["components"])
            if (c.value("type", "") == "GameManager" && c.contains("fields")) return &c["fields"];
    return nullptr;
}

// The level lists as the scene gives them to the level flow: _level0, then A, then B.
std::vector<std::vector<std::string>> SceneLists() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/assets/Scenes/Main.json");
    Json scene = Json::parse(in, nullptr, false);
    const Json* f = scene.is_discarded() ? nullptr : GameManagerFields(scene);
    if (!f) return {};
    std::vector<std::vector<std::string>> lists{{f->value("_level0", "")}, {}, {}};
    for (const Json& p : f->value("_levelListA", Json::array())) lists[1].push_back(p.get<std::string>());
    for (const Json& p : f->value("_levelListB", Json::array())) lists[2].push_back(p.get<std::string>());
    return lists;
}

std::vector<std::string> LevelPaths() {
    std::vector<std::string> out;
    for (const auto& list : SceneLists())
        for (const auto& p : list)
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

class LevelTuningTest : public ::testing::TestWithParam<std::string> {};

// A sensible player (the bot: a water letter in the pools, a good roller elsewhere) wins every
// level within 20 to 60 s, changing letters on the way, and a winning jump lands in a cup.
TEST_P(LevelTuningTest, TheBotWinsInTwentyToSixtySeconds) {
    LevelRace::Result bot = PlayFresh(GetParam(), true);
    ASSERT_TRUE(bot.finished) << bot.stall;
    EXPECT_FALSE(bot.lost) << "in " << bot.seconds << " s";
    EXPECT_GE(bot.seconds, 20);
    EXPECT_LE(bot.seconds, 60);
    EXPECT_GE(bot.taps, 2);
    if (bot.cups > 0) {
        EXPECT_TRUE(bot.paidOut) << "the winning jump missed every cup";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTuningTest, ::testing::ValuesIn(LevelPaths()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             const std::string prefix = "Prefabs/Levels/";
                             std::string rest = info.param.starts_with(prefix) ? info.param.substr(prefix.size()) : info.param;
                             for (char c : rest) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name.empty() ? std::string("unnamed") : name;
                         });

// Holding the start letter all the way loses at least a third of the levels, and more of them
// further down each list; where it still wins, the bot is quicker.
TEST(LevelTuning, NeverSwappingLosesAThirdOfTheLevelsMoreOfThemLater) {
    auto lists = SceneLists();
    ASSERT_EQ(lists.size(), 3u);
    size_t played = 0, lost = 0;
    for (size_t l = 0; l < lists.size(); ++l) {
        const auto& list = lists[l];
        size_t firstHalfLost = 0, secondHalfLost = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            LevelRace::Result never = PlayFresh(list[i], false);
            EXPECT_TRUE(never.finished) << list[i] << ": " << never.stall;
            ++played;
            lost += never.lost;
            (i < list.size() / 2 ? firstHalfLost : secondHalfLost) += never.lost;
            LevelRace::Result bot = PlayFresh(list[i], true);
            std::printf("%-28s bot %s in %.1f s, never-swap %s in %.1f s (rival at %.1f s)\n", list[i].c_str(),
                        bot.lost ? "lost" : "won", bot.seconds, never.lost ? "lost" : "won", never.seconds,
                        never.rivalSeconds);
            if (!never.lost) {
                EXPECT_LT(bot.seconds, never.seconds) << list[i];
            }
        }
        EXPECT_GE(secondHalfLost, firstHalfLost) << "list " << l << " gets no harder";
    }
    EXPECT_GE(lost * 3, played) << lost << " of " << played << " levels lost";
}

}  // namespace race_test
