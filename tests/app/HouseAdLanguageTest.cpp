// The house ad network's card and banner in the player's language, as the game runs them.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/EventSystem.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/Text.hpp"
#include "support/HostedGame.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

// Runs the hosted game once per language and compares the house ad texts with the expected words.
// The path goes from the banner through a race to the debug menu, which completes the level, and
// on to the interstitial card, its countdown and its close button. Each step waits for an object
// to appear within a limit of frames, and the controls are tapped at points that TapCheck found
// reachable.
struct Words {
    const char* language;
    const char* banner;
    const char* title;
    const char* countdown;  // with 1.5 seconds left
    const char* close;
};

class HouseAdLanguageTest : public ::testing::TestWithParam<Words> {
protected:
    // A missing object yields a text naming its path, so a failed comparison says what was absent
    // instead of crashing.
    std::string TextAt(const std::string& path) {
        SceneObject* o = game.engine().scene().Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<" + path + " not shown>";
    }
    bool StepUntilShown(const std::string& path, int frames) {
        for (int i = 0; i < frames && !game.engine().scene().Find(path); ++i) game.Step();
        return game.engine().scene().Find(path) != nullptr;
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    void Tap(const std::string& path) {
        SceneObject* o = game.engine().scene().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto& events = *game.engine().FindModule<EventSystem>();
        TapCheck check = TapCheck::Of(game.engine(), events, *o);
        ASSERT_TRUE(check.ok()) << path << " " << check.Describe();
        events.Tap(check.point);
        game.Step();
    }

    // Declared before the game so that it is destroyed after it, and the data folder outlives the
    // running game.
    TempDir tmp;
    HostedGame game;
};

TEST_P(HouseAdLanguageTest, TheCardAndTheBannerSpeakThePlayersLanguage) {
    const Words& w = GetParam();
    // Consent is already recorded in the save, so the run does not have to answer the consent
    // dialog.
    WriteFile(tmp / "data/saveData.json", R"({"levelIndex":1,"gdprAccepted":true})");
    ASSERT_TRUE(game.Start({"--headless", "--seed", "1", "--data-dir", (tmp / "data").string(), "--language", w.language,
                            "--ad-duration", "3"}))
        << game.error;
    game.engine().application().headless = false;  // a player closes the card
    ASSERT_TRUE(StepUntilShown("HouseAdCanvas/Banner/Label", 600));
    EXPECT_EQ(TextAt("HouseAdCanvas/Banner/Label"), w.banner);

    ASSERT_TRUE(StepUntilShown("PlayerSet", 900));
    game.Step(30);
    const PixelRect a = game.engine().application().SafeArea();
    auto& events = *game.engine().FindModule<EventSystem>();
    // Taps the centres of the four corner cells of a three by three grid, going round the safe
    // area. At a width of 1200 the columns lie 200 and 1000 from its left edge. The debug menu's
    // buttons are tapped right after this sequence.
    for (auto [cx, cy] : {std::pair{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}}) {
        events.Tap({a.x + a.width * cx / 3, a.y + a.height * cy / 3});
        game.Step();
    }
    Tap("GameManager/Core/Canvas/DebugMenu/Visible/LevelCompleteButton");
    Tap("GameManager/Core/Canvas/DebugMenu/Visible/CloseButton");
    ASSERT_TRUE(StepUntilShown("HouseAdCanvas/Card", 6 * 60)) << "the interstitial after the level";
    EXPECT_EQ(TextAt("HouseAdCanvas/Card/Title"), w.title);
    game.Step(90);  // 1.5 s of 3 left: shown rounded up
    EXPECT_EQ(TextAt("HouseAdCanvas/Card/Countdown"), w.countdown);
    // About 1.5 seconds of the countdown remain, so a limit of four seconds leaves room to spare.
    ASSERT_TRUE(StepUntilShown("HouseAdCanvas/Card/Close", 4 * 60));
    EXPECT_EQ(TextAt("HouseAdCanvas/Card/Close/Label"), w.close);
    Tap("HouseAdCanvas/Card/Close");
    EXPECT_EQ(game.engine().scene().Find("HouseAdCanvas/Card"), nullptr);
}

// Test names may hold only letters, digits and underscores, so zh-Hans is shortened to zh.
INSTANTIATE_TEST_SUITE_P(
    Languages, HouseAdLanguageTest,
    ::testing::Values(Words{"en", "Marrow Fen - play a level a day", "Marrow Fen house ad", "Close in 2", "Close"},
                      Words{"ja", "マロウフェン - 1日1レベル遊ぼう", "マロウフェンのおすすめ", "あと2秒で閉じられます", "閉じる"},
                      Words{"zh-Hans", "沼泽赛道 - 每天玩一关", "沼泽赛道 推荐", "2秒后可关闭", "关闭"}),
    [](const ::testing::TestParamInfo<Words>& info) { return std::string(info.param.language == std::string("zh-Hans") ? "zh" : info.param.language); });

}  // namespace
}  // namespace mf::test
