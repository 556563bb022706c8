#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoPlay.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiModules.hpp"
#include "race/KeyCanvas.hpp"
#include "race/RaceFixture.hpp"
#include "race/Utility.hpp"

namespace race_test {

// The play screen's letter keys as the main scene has them: a canvas of 26 image buttons in rows
// of seven, each bound to its keyboard key and handing its letter to the key canvas; `onTap`
// hears every click.
mf::SceneObject* AddScreenKeys(mf::Engine& engine, std::function<void(char)> onTap) {
    mf::AddUiModules(engine);
    mf::SceneObject* canvas = engine.scene().CreateObject("KeyResetCanvas");
    canvas->AddComponent<mf::Canvas>();
    canvas->AddComponent<mf::GraphicRaycaster>();
    canvas->AddComponent<KeyCanvas>();
    for (char c = 'A'; c <= 'Z'; ++c) {
        mf::SceneObject* key = engine.scene().CreateObject(std::string("Key-") + c, canvas);
        auto* rect = key->AddComponent<mf::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({140, 140});
        rect->SetAnchoredPosition({20.0f + 150.0f * ((c - 'A') % 7), 100.0f + 150.0f * ((c - 'A') / 7)});
        key->AddComponent<mf::Image>();
        auto* b = key->AddComponent<mf::Button>();
        b->onClick.persistentCalls.push_back({canvas, "KeyCanvas", "CallUpdateMesh", std::string(1, c)});
        b->onClick.AddListener([onTap, c] { onTap(c); });
        key->AddComponent<mf::KeyBinding>()->key = std::string(1, c);
    }
    return canvas;
}

class AutoPlayTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        gameManager->_level0 = {"Prefabs/Levels/_level0"};
        gameManager->_levelListB = {{"Prefabs/Levels/_level0"}, {"Prefabs/Levels/B/Level-01"}};
        bot = &engine.AddModule<AutoPlay>();
        bot->output = [this](const std::string& line) { lines.push_back(line); };
    }
    void AddKeys() { AddScreenKeys(engine, [this](char c) { clicks += c; }); }
    // Steps until the racer has finished (or two minutes have passed).
    void Race() {
        mf::Ref<PlayerObj> racer = player;
        for (int frame = 0; racer && frame < 60 * 120; ++frame) StepFrames(1);
        StepFrames(2);
    }
    AutoPlay* bot = nullptr;
    std::vector<std::string> lines;
    std::string clicks;
};

// The bot taps the buttons a player would: the water letter before a pool, the land letter
// after it, every tap a click of that letter's button, and one line when the level is over.
TEST_F(AutoPlayTest, TapsTheLetterButtonsAndReportsTheFinishedLevel) {
    AddKeys();
    ASSERT_NE(LoadLevel("Prefabs/Levels/_level0"), nullptr);
    Race();
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(static_cast<int>(clicks.size()), bot->taps());
    const std::string known = std::string(AutoPlay::LAND_LETTERS) + AutoPlay::WATER_FAVOURITES;
    for (char c : clicks) EXPECT_NE(known.find(c), std::string::npos) << c;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("autoplay: level 1 won in ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(Prefabs/Levels/_level0, "), std::string::npos) << lines[0];
}

// The bot taps as a finger does: a key under something else on the screen is not pressed, and
// the progress line says how many taps the keys did not take.
TEST_F(AutoPlayTest, AKeyCoveredOnTheScreenCannotBePressedByTheBot) {
    AddKeys();
    mf::SceneObject* cover = scene().CreateObject("Cover");
    cover->AddComponent<mf::Canvas>()->sortingOrder = 10;
    cover->AddComponent<mf::GraphicRaycaster>();
    mf::SceneObject* sheet = scene().CreateObject("Sheet", cover);
    auto* rect = sheet->AddComponent<mf::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    sheet->AddComponent<mf::Image>();
    std::vector<AutoPlay::Finish> finishes;
    bot->onFinish = [&](const AutoPlay::Finish& f) { finishes.push_back(f); };
    ASSERT_NE(LoadLevel("Prefabs/Levels/_level0"), nullptr);
    Race();
    EXPECT_TRUE(clicks.empty()) << clicks;
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].taps, 0);
    EXPECT_GT(finishes[0].blockedTaps, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(", 0 taps, " + std::to_string(finishes[0].blockedTaps) + " the keys did not take)"),
              std::string::npos)
        << lines[0];
}

// Keys made anew in the middle of a race (the play screen shown again) take the taps that follow.
TEST_F(AutoPlayTest, KeysMadeAnewMidRaceTakeTheTapsThatFollow) {
    mf::SceneObject* first = AddScreenKeys(engine, [this](char c) { clicks += c; });
    ASSERT_NE(LoadLevel("Prefabs/Levels/_level0"), nullptr);
    mf::Ref<PlayerObj> racer = player;
    for (int frame = 0; racer && clicks.empty() && frame < 60 * 60; ++frame) StepFrames(1);
    ASSERT_FALSE(clicks.empty());
    scene().Destroy(first);
    std::string later;
    AddScreenKeys(engine, [&](char c) { later += c; });
    Race();
    EXPECT_FALSE(later.empty());
    EXPECT_EQ(bot->blockedTaps(), 0);
    EXPECT_EQ(static_cast<int>(clicks.size() + later.size()), bot->taps());
}

// The water letters are the letters the water rule lets through, the bot's favourites first.
TEST(AutoPlayLetters, TheWaterLettersAreThoseTheWaterRuleLetsThrough) {
    const std::string& water = AutoPlay::WaterLetters();
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(water.find(c) != std::string::npos, !Marrowfen::Utility::IsAffectedWaterDrag(std::string(1, c))) << c;
    EXPECT_EQ(water.rfind(AutoPlay::WATER_FAVOURITES, 0), 0u) << water;
}

TEST_F(AutoPlayTest, WantsTheWaterLetterJustBeforeAndInsideAPool) {
    LoadLevel("Prefabs/Levels/_level0");
    StepFrames(1);  // the bot finds the level's pools
    mf::SceneObject* pool = scene().FindWithTag("PoolWater");
    ASSERT_NE(pool, nullptr);
    const float mid = pool->transform().position().z;
    EXPECT_TRUE(bot->WantsWaterLetter(mid, 10));
    EXPECT_TRUE(bot->WantsWaterLetter(mid - 25, 10));  // 5 units short at 10 units/s
    EXPECT_FALSE(bot->WantsWaterLetter(mid - 30, 0));
    EXPECT_FALSE(bot->WantsWaterLetter(mid + 21, 10));
}

// A racer that makes no way (here: against a wall) gets the next land letter to try.
TEST_F(AutoPlayTest, StuckRacerTriesTheNextLetter) {
    AddKeys();
    AddLevelManager();
    AddPiece("Prefabs/Course/RunOff", -36);  // its end wall stands at z 4.5
    AddRacers(0);
    StepSeconds(1);
    EXPECT_EQ(clicks, std::string(1, AutoPlay::LAND_LETTERS[0]));
    StepSeconds(2);
    EXPECT_EQ(clicks.substr(0, 2), std::string(AutoPlay::LAND_LETTERS).substr(0, 2));
    // Past its usual letters it goes on to the others rather than round the same three again.
    StepSeconds(4);
    ASSERT_GE(clicks.size(), 4u) << clicks;
    EXPECT_EQ(clicks.substr(0, 3), AutoPlay::LAND_LETTERS);
    EXPECT_EQ(std::string(AutoPlay::LAND_LETTERS).find(clicks[3]), std::string::npos) << clicks;
}

// A level destroyed while the racer still races was abandoned: no line for it.
TEST_F(AutoPlayTest, OneLinePerFinishedLevelOnly) {
    mf::SceneObject* level = LoadLevel("Prefabs/Levels/_level0");
    StepSeconds(3);
    scene().Destroy(level);
    StepFrames(3);
    EXPECT_TRUE(lines.empty());
    LoadLevel("Prefabs/Levels/_level0");
    Race();
    EXPECT_EQ(lines.size(), 1u);
}

// The other two ways to play: "never" keeps the racer's first letter to the goal, "random" taps
// letters of every kind at intervals within the policy's bounds. Both report the race.
struct PolicyRun : RaceFixture {
    struct Tap {
        double at;
        char letter;
    };
    void TestBody() override {}
    void Go(AutoPlay::Policy policy) {
        AddGameManager();
        gameManager->_level0 = {"Prefabs/Levels/_level0"};
        gameManager->_levelListB = {{"Prefabs/Levels/_level0"}};
        auto& bot = engine.AddModule<AutoPlay>(policy);
        bot.output = [](const std::string&) {};
        bot.onFinish = [this](const AutoPlay::Finish& f) { finishes.push_back(f); };
        AddScreenKeys(engine, [this](char c) { clicks.push_back({engine.time().time, c}); });
        ASSERT_NE(LoadLevel("Prefabs/Levels/_level0"), nullptr);
        mf::Ref<PlayerObj> racer = player;
        for (int frame = 0; racer && frame < 60 * 120; ++frame) StepFrames(1);
        StepFrames(2);
    }
    std::vector<AutoPlay::Finish> finishes;
    std::vector<Tap> clicks;
};

TEST(AutoPlayPolicies, NeverKeepsTheFirstLetterRandomTapsAtRandom) {
    {
        PolicyRun never;
        never.Go(AutoPlay::Policy::Never);
        ASSERT_EQ(never.finishes.size(), 1u);
        EXPECT_TRUE(never.clicks.empty());
        EXPECT_EQ(never.finishes[0].taps, 0);
        EXPECT_EQ(never.finishes[0].templatePath, "Prefabs/Levels/_level0");
        EXPECT_GT(never.finishes[0].seconds, 0);
    }
    PolicyRun random;
    random.Go(AutoPlay::Policy::Random);
    ASSERT_EQ(random.finishes.size(), 1u);
    const auto& clicks = random.clicks;
    EXPECT_EQ(random.finishes[0].taps, static_cast<int>(clicks.size()));
    ASSERT_GE(clicks.size(), 5u);
    std::string distinct;
    for (const auto& t : clicks)
        if (distinct.find(t.letter) == std::string::npos) distinct += t.letter;
    EXPECT_GE(distinct.size(), 4u) << distinct;
    for (size_t i = 1; i < clicks.size(); ++i) {
        double gap = clicks[i].at - clicks[i - 1].at;
        EXPECT_GE(gap, AutoPlay::RANDOM_MIN_SECONDS - 0.02);
        EXPECT_LE(gap, AutoPlay::RANDOM_MAX_SECONDS + 0.02);
    }
}

TEST(AutoPlayPolicy, NamesAndTheCommandLineFlag) {
    struct Case {
        std::string name;
        bool known;
    };
    for (const Case& c : std::vector<Case>{{"bot", true}, {"never", true}, {"random", true}, {"Bot", false},
                                            {"", false}, {"always", false}}) {
        auto policy = AutoPlay::ParsePolicy(c.name);
        EXPECT_EQ(policy.has_value(), c.known) << c.name;
        if (policy) {
            EXPECT_EQ(AutoPlay::PolicyName(*policy), c.name);
        }
        auto parsed = mf::CommandLine::Parse({"--headless", AutoPlay::POLICY_FLAG, c.name});
        EXPECT_EQ(parsed.ok(), c.known) << c.name;
        if (!c.known && !parsed.ok()) {
            EXPECT_NE(parsed.error().message.find("bot, never or random"), std::string::npos);
        }
    }
    // The plain switch stays the bot and takes no value of its own.
    EXPECT_TRUE(mf::CommandLine::Parse({"--autoplay"}).ok());
}

// The same seed gives the same taps at the same moments and so the same race.
TEST(AutoPlayDeterminism, SameSeedSameRace) {
    auto run = [](uint64_t seed) {
        struct Run : AutoPlayTest {
            void TestBody() override {}
            std::vector<std::string> Go(uint64_t s) {
                SetUp();
                engine.random().SetSeed(s);
                LoadLevel("Prefabs/Levels/B/Level-01");
                Race();
                return lines;
            }
        } r;
        return r.Go(seed);
    };
    auto first = run(7), second = run(7);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, second);
}

}  // namespace race_test
