// The shipped game played through the screen: the bot answers each screen by tapping it, and the
// letter keys are where a finger finds them in the race after a jump goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedGame.hpp"
#include "persistence/SaveData.hpp"
#include "platform/input/TappablePaths.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf::test {
namespace {

class ScreenPlayTest : public ShippedGame {
public:
    // A server file giving every install these test groups; its path.
    std::string Server(const std::string& groups) {
        WriteFile(server.path() / "server.json", "{\"parameters\": {" + groups + "}}");
        return (server.path() / "server.json").string();
    }
    Orbel::SaveData Saved() { return Orbel::SaveData::Load(*engine.FindModule<Storage>()); }
    int LevelNumber() {
        GameManager* gm = gameManager();
        return gm && gm->levelObj() ? gm->level() : -1;
    }

    TempDir server;
};

TEST_F(ScreenPlayTest, TheBotAcceptsTheConsentDialogByTappingIt) {
    ASSERT_TRUE(Start({"--autoplay", "--ad-consent", "applies"}));
    // What a script writer is shown while the dialog is up: its buttons, and no letter key
    // behind its black screen.
    ASSERT_TRUE(PlayUntil([&] { return PanelPlayer::ScreenName(engine) == "consent dialog"; }, 10));
    const std::string tappable = TappablePaths::Report(engine);
    EXPECT_NE(tappable.find("tappable: " + std::string(PanelPlayer::CONSENT_ACCEPT) + " at "), std::string::npos) << tappable;
    EXPECT_EQ(tappable.find("Key-A"), std::string::npos) << tappable;
    ASSERT_TRUE(PlayUntil([&] { return LevelNumber() == 0; }, 30));
    EXPECT_EQ(bot->panels().counts().consentAccepts, 1);
    EXPECT_TRUE(Saved().gdprAccepted);
}

// One game of its own, for tests that compare several runs.
struct Session : ScreenPlayTest {
    void TestBody() override {}
};

// The skin panel after the fourth won level: declined by the bot, claimed with
// --autoplay-rewards always (through a rewarded ad whose card the bot closes once it has paid),
// and claimed for a seeded share of its showings by the random policy.
TEST_F(ScreenPlayTest, TheSkinPanelIsAnsweredAsThePolicyDecides) {
    struct Answer {
        int claims = 0, declines = 0, skin = -1;
    };
    auto answer = [](const std::vector<std::string>& flags, int seed) {
        Session game;
        game.WriteSave(R"({"levelIndex":3})");
        Answer a;
        EXPECT_TRUE(game.Start(flags, seed));
        EXPECT_TRUE(game.PlayUntil([&] { return game.LevelNumber() == 4; }, 600)) << seed;
        a.claims = game.bot->panels().counts().skinClaims;
        a.declines = game.bot->panels().counts().skinDeclines;
        a.skin = game.Saved().currentSkinIndex;
        return a;
    };
    Answer bot = answer({"--autoplay"}, 1);
    EXPECT_EQ(bot.declines, 1);
    EXPECT_EQ(bot.claims, 0);
    EXPECT_EQ(bot.skin, 0);
    Answer always = answer({"--autoplay", "--autoplay-rewards", "always"}, 1);
    EXPECT_EQ(always.claims, 1);
    EXPECT_EQ(always.declines, 0);
    EXPECT_EQ(always.skin, 1) << "the claim paid out";
    int claims = 0, declines = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        Answer random = answer({"--autoplay-policy", "random"}, seed);
        EXPECT_EQ(random.claims + random.declines, 1) << seed;
        claims += random.claims;
        declines += random.declines;
    }
    EXPECT_GT(claims, 0);
    EXPECT_GT(declines, 0);
}

// A rewarded ad stays up in a headless run with the bot until the bot closes it, which it does
// only once the card reads "Close": the reward is earned, and the freeze it pays for happens.
TEST_F(ScreenPlayTest, TheRewardOfferIsTakenAndItsAdClosedOnceItHasPaid) {
    LogCapture log;
    ASSERT_TRUE(Start({"--autoplay", "--autoplay-rewards", "always", "--remote-config",
                       Server(R"("TestGroup1": {"defaultValue": "GameReward-Start1-SupportOFF"})")}));
    ASSERT_TRUE(PlayUntil([&] { return bot->panels().counts().rewardTaps == 1 && bot->panels().counts().adCloses >= 1 &&
                                       PanelPlayer::ScreenName(engine) == "race"; },
                          300));
    EXPECT_TRUE(log.ContainsSubstring("autoplay: taps Main Canvas/FrozenButton"));
    EXPECT_FALSE(log.ContainsSubstring("closed early"));
    EXPECT_TRUE(log.ContainsSubstring("autoplay: taps HouseAdCanvas/Card/Close"));
}

// A jump goal slides the letter keys off the screen; in the next race they are back, and a tap
// at a key's place on the screen swaps the racer's letter.
TEST_F(ScreenPlayTest, AfterAWonJumpGoalTheKeysAreBackWhereAFingerTapsThem) {
    WriteSave(R"({"levelIndex":4})");  // B/Level-05 ends in a jump goal
    ASSERT_TRUE(Start({"--autoplay", "--remote-config", Server(R"("TestGroup3": {"defaultValue": "LvBundle_B"})")}));
    ASSERT_TRUE(PlayUntil([&] { return LevelNumber() == 4 && racer(); }, 30));
    EXPECT_EQ(gameManager()->TemplateForLevel(4)->path, "Prefabs/Levels/B/Level-05");
    ASSERT_TRUE(PlayUntil([&] { return LevelNumber() == 5 && racer() && racer()->currentAlphabet; }, 300))
        << "the jump level was not won";
    PlayUntil([] { return false; }, 1);  // a second into the next race
    ASSERT_NE(racer(), nullptr);
    SceneObject* key = Key('Q');
    ASSERT_NE(key, nullptr);
    Rect onScreen = key->GetComponent<RectTransform>()->ScreenRect();
    const Application& app = engine.application();
    EXPECT_GE(onScreen.y, 0) << "the key is below the screen";
    EXPECT_LE(onScreen.y + onScreen.height, app.screenHeight);
    events().Tap(onScreen.center());
    ASSERT_NE(racer()->currentAlphabet.Get(), nullptr);
    EXPECT_EQ(racer()->currentAlphabet->name(), "Q");
}

}  // namespace
}  // namespace mf::test
