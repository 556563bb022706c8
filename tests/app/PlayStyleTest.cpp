// The bot playing as one particular player (the A/B tools' simulated players): the style's
// chances answer the reward and skin offers, its skill mixes random letters into the bot's
// choices, and its reaction time paces the taps.
#include "app/PlayStyle.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ShippedGame.hpp"
#include "persistence/SaveData.hpp"
#include "platform/host/CommandLine.hpp"

namespace mf::test {
namespace {

// Turns the fixture into a plain object: the empty TestBody makes it concrete, so a test can build
// a fresh game for each chance, or two at once.
struct StyledGame : ShippedGame {
    void TestBody() override {}
    int LevelNumber() {
        GameManager* gm = gameManager();
        // While there is no manager or level yet this gives -1, which no wait for a level number
        // can mistake for its goal.
        return gm && gm->levelObj() ? gm->level() : -1;
    }
    // The letters the racer wore, in the order it changed to them, until level `until` starts.
    std::string LettersUntil(int until, double seconds) {
        std::string worn;
        // The condition doubles as the recorder: each time PlayUntil asks whether to stop, it
        // first notes the letter worn. Repeats in a row are dropped, so A, A, C, A is kept as
        // "ACA". The racer and its letter may both be null at such a moment and are then skipped.
        PlayUntil(
            [&] {
                if (PlayerObj* r = racer())
                    if (r->currentAlphabet) {
                        const std::string name = r->currentAlphabet->name();
                        const char letter = name.empty() ? '?' : name.back();
                        if (worn.empty() || worn.back() != letter) worn += letter;
                    }
                return LevelNumber() >= until;
            },
            seconds);
        return worn;
    }
};

TEST(PlayStyleTest, TheFlagsGiveTheStyleAndRefuseNumbersOutOfRange) {
    auto options = CommandLine::Parse({"--headless", "--autoplay-reaction", "0.8", "--autoplay-skill", "0.25",
                                       "--autoplay-take-chance", "1", "--autoplay-claim-chance", "0"});
    ASSERT_TRUE(options.ok()) << options.error().message;
    const PlayStyle style = PlayStyle::FromOptions(*options);
    EXPECT_EQ(style.reactionSeconds, 0.8);
    EXPECT_EQ(style.letterSkill, 0.25);
    EXPECT_EQ(style.rewardTakeRate, 1.0);
    EXPECT_EQ(style.skinClaimRate, 0.0);
    EXPECT_TRUE(PlayStyle::Given(*options));
    EXPECT_FALSE(PlayStyle::Given(*CommandLine::Parse({"--headless", "--autoplay"})));
    // Without the flag the reaction time stays an empty optional, which is distinct from any
    // number a player could give.
    EXPECT_FALSE(PlayStyle::FromOptions(*CommandLine::Parse({"--headless"})).reactionSeconds.has_value());

    // The chances and the skill accept both ends, 0 and 1, but a reaction time of 0 is refused.
    // "nan" has a case of its own because it compares false with every bound and can slip through
    // a plain range check.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--autoplay-skill", "1.5"},
                                         {"--autoplay-take-chance", "-0.1"},
                                         {"--autoplay-claim-chance", "half"},
                                         {"--autoplay-reaction", "0"},
                                         {"--autoplay-reaction", "nan"}}) {
        SCOPED_TRACE(bad[0] + " " + bad[1]);
        auto refused = CommandLine::Parse(bad);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().message.find(bad[0] + " takes"), std::string::npos) << refused.error().message;
    }
    // The last argument picks a point between the shortest and longest delay. The given range,
    // 0.15 to 0.45, runs from half to one and a half times its middle, 0.3; around a reaction of
    // 0.8 that becomes 0.4 to 1.2.
    EXPECT_FLOAT_EQ(style.ReactionDelay(0.15f, 0.45f, 0), 0.4f);
    EXPECT_FLOAT_EQ(style.ReactionDelay(0.15f, 0.45f, 1), 1.2f);
}

TEST(PlayStyleTest, TheClaimChanceAnswersTheSkinPanel) {
    // Chances of exactly 1 and 0 leave nothing to luck, so one run of each is enough.
    for (const char* chance : {"1", "0"}) {
        SCOPED_TRACE(chance);
        StyledGame game;
        game.WriteSave(R"({"levelIndex":3})");
        ASSERT_TRUE(game.Start({"--autoplay-claim-chance", chance}));
        // Level 4 starts only after the panel of level 3 has been answered, so the counters are
        // final here.
        ASSERT_TRUE(game.PlayUntil([&] { return game.LevelNumber() == 4; }, 600));
        const bool claims = std::string(chance) == "1";
        EXPECT_EQ(game.bot->panels().counts().skinClaims, claims ? 1 : 0);
        EXPECT_EQ(game.bot->panels().counts().skinDeclines, claims ? 0 : 1);
    }
}

TEST(PlayStyleTest, TheTakeChanceDecidesTheRewardOfferOnceALevel) {
    // The SupportOFF group has no offer for a racer who is behind, so any reward tap counted below
    // comes from the offer at level start.
    const std::string server = R"({"parameters": {"TestGroup1": {"defaultValue": "GameReward-Start1-SupportOFF"}}})";
    for (const char* chance : {"1", "0"}) {
        SCOPED_TRACE(chance);
        StyledGame game;
        TempDir dir;
        WriteFile(dir.path() / "server.json", server);
        ASSERT_TRUE(game.Start({"--autoplay-take-chance", chance, "--remote-config", (dir.path() / "server.json").string()}));
        // Level number 1 offers the reward at its start; play it to its end.
        ASSERT_TRUE(game.PlayUntil([&] { return game.LevelNumber() == 2; }, 600));
        EXPECT_EQ(game.bot->panels().counts().rewardTaps, std::string(chance) == "1" ? 1 : 0);
    }
}

TEST(PlayStyleTest, LessSkillMixesRandomLettersIntoTheBotsChoices) {
    StyledGame skilled, unskilled;
    // Both games start with the same arguments but for the skill, so a difference in letters comes
    // from the skill.
    ASSERT_TRUE(skilled.Start({"--autoplay", "--autoplay-skill", "1"}, 3));
    ASSERT_TRUE(unskilled.Start({"--autoplay", "--autoplay-skill", "0"}, 3));
    const std::string bot = skilled.LettersUntil(2, 400);
    const std::string random = unskilled.LettersUntil(2, 400);
    // The bot's usual letters: its land letters and its first water favourites.
    const std::string usual = std::string(AutoPlay::LAND_LETTERS) + AutoPlay::WaterLetters().substr(0, 3);
    // Collects distinct letters, so a stray one worn many times counts once. With usual letters
    // ABC, "XADAE" gives D and E: X is only the starting letter. An empty or one-letter string
    // gives an empty set.
    auto outside = [&](const std::string& worn) {
        std::set<char> out;
        for (size_t i = 1; i < worn.size(); ++i)  // the first is the letter the racer starts with
            if (usual.find(worn[i]) == std::string::npos) out.insert(worn[i]);
        return out;
    };
    // The limits do not overlap: at most two unusual letters for full skill, at least three for
    // none, so the same play could not pass both.
    EXPECT_LE(outside(bot).size(), 2u) << "the bot keeps to its usual letters, but for a stuck racer: " << bot;
    EXPECT_GE(outside(random).size(), 3u) << random;
}

}  // namespace
}  // namespace mf::test
