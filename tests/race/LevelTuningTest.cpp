#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFixture.hpp"
#include "race/AutoPlay.hpp"

namespace race_test {

// Whole races on the real level templates, headless: how long they take and who wins, for the
// bot and for a player who never changes the letter.
class LevelRace : public RaceFixture {
public:
    struct Result {
        float seconds = 0;
        bool lost = false;
        bool finished = false;
        int taps = 0;
    };
    // Plays one level: with the bot, or holding `letter` for the whole race.
    Result Play(const std::string& level, const std::string& letter) {
        AddGameManager();
        AutoPlay* bot = nullptr;
        if (letter.empty()) {
            bot = &engine.AddModule<AutoPlay>();
            bot->output = [](const std::string&) {};
        }
        if (!LoadLevel(level)) return {};
        if (!letter.empty()) player->UpdateMesh(letter);
        mf::Ref<PlayerObj> racer = player;
        mf::Ref<LevelManager> manager = scene().Find("LevelManager")->GetComponent<LevelManager>();
        for (int frame = 0; racer && frame < 60 * 120; ++frame) StepFrames(1);
        Result r;
        r.finished = !racer;
        r.seconds = manager ? manager->endTime : 0;
        r.lost = gameManager->lose;
        r.taps = bot ? bot->taps() : 0;
        return r;
    }
};

std::vector<std::string> LevelPaths() {
    mf::Resources resources(MARROWFEN_SOURCE_DIR "/assets");
    std::vector<std::string> out;
    for (const std::string& p : resources.AllTemplatePaths())
        if (p.starts_with("Prefabs/Levels/")) out.push_back(p);
    return out;
}


class LevelTuningTest : public ::testing::TestWithParam<std::string> {};

LevelRace::Result PlayFresh(const std::string& level, const std::string& letter) {
    struct Run : LevelRace {
        void TestBody() override {}
    } run;
    return run.Play(level, letter);
}

// A sensible player wins within 20 to 60 s; one who never leaves the letter A is still within
// that range but takes seconds longer, because the pools slow A and not the bot's water letter.
TEST_P(LevelTuningTest, BotWinsInTimeAndTheLetterChoiceGainsSeconds) {
    const std::string level = GetParam();
    LevelRace::Result bot = PlayFresh(level, "");
    ASSERT_TRUE(bot.finished);
    EXPECT_FALSE(bot.lost);
    EXPECT_GE(bot.seconds, 20);
    EXPECT_LE(bot.seconds, 60);
    EXPECT_GE(bot.taps, 2);

    LevelRace::Result plain = PlayFresh(level, "A");
    ASSERT_TRUE(plain.finished);
    EXPECT_LE(plain.seconds, 60);
    EXPECT_GE(plain.seconds, bot.seconds + 5) << "the bot took " << bot.seconds << " s";

    // "O" is slowed hardest: holding it is slower still.
    LevelRace::Result round = PlayFresh(level, "O");
    ASSERT_TRUE(round.finished);
    EXPECT_GT(round.seconds, plain.seconds);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTuningTest, ::testing::ValuesIn(LevelPaths()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param.substr(std::string("Prefabs/Levels/").size()))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The list holds what the level flow expects: _level0 and at least four levels in each list.
TEST(LevelTemplates, Level0AndFourLevelsInEachList) {
    auto paths = LevelPaths();
    auto has = [&](const std::string& p) { return std::find(paths.begin(), paths.end(), p) != paths.end(); };
    EXPECT_TRUE(has("Prefabs/Levels/_level0"));
    for (const char* list : {"A", "B"})
        for (int n = 1; n <= 4; ++n) {
            char path[64];
            std::snprintf(path, sizeof path, "Prefabs/Levels/%s/Level-%02d", list, n);
            EXPECT_TRUE(has(path)) << path;
        }
}

}  // namespace race_test
