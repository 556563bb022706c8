// Every screen of the game at the window shapes players have (landscape, a 3:4 tablet and two
// phones), opened the way a player opens it, by taps that go through hit testing: each control
// must be wholly on the screen and inside the portrait safe area, taps on it must reach it, and
// its texts must not lie under another screen's canvas.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagnostics/NoConnectionWindow.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/LayoutCheck.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/Text.hpp"
#include "support/HostedGame.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

struct WindowShape {
    int width, height;
};

std::string Name(const ::testing::TestParamInfo<WindowShape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

constexpr const char* CORE_CANVAS = "GameManager/Core/Canvas";
constexpr const char* MENU = "GameManager/Core/Canvas/DebugMenu/Visible";
constexpr const char* AD_CANVAS = "HouseAdCanvas";

class ScreenLayoutTest : public ::testing::TestWithParam<WindowShape> {
protected:
    void Start(const std::string& save = "", std::vector<std::string> flags = {}) {
        if (!save.empty()) WriteFile(tmp / "data/saveData.json", save);
        const WindowShape shape = GetParam();
        std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", (tmp / "data").string(),
                                      "--ad-duration", "2", "--screen",
                                      std::to_string(shape.width) + "x" + std::to_string(shape.height)};
        args.insert(args.end(), flags.begin(), flags.end());
        ASSERT_TRUE(game.Start(args)) << game.error;
        // Set up as headless (virtual clock, no device), then played as in a window: full-screen
        // ads wait for their close control and the review card shows, both for a player to tap.
        engine().application().headless = false;
    }
    Engine& engine() { return game.engine(); }
    EventSystem& events() { return *engine().FindModule<EventSystem>(); }
    SceneObject* Find(const std::string& path) { return engine().scene().Find(path); }

    // Steps frames until `done` holds; false after `seconds` of game time without it.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            game.Step();
        }
        return done();
    }
    bool Shown(const std::string& path) { return Find(path) != nullptr; }
    bool WaitFor(const std::string& path, double seconds) {
        return StepUntil([&] { return Shown(path); }, seconds);
    }

    // A player's tap on the control at `path`: it must be workable where it is.
    void Tap(const std::string& path) {
        SceneObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path << " is not shown";
        TapCheck check = TapCheck::Of(engine(), events(), *object);
        ASSERT_TRUE(check.ok()) << path << " " << check.Describe();
        events().Tap(check.point);
    }
    // The hidden tap code on the keypad regions of the game's column.
    void TapCode() {
        const PixelRect a = engine().application().SafeArea();
        for (auto [cx, cy] : {std::pair{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}}) {
            events().Tap({a.x + a.width * cx / 3, a.y + a.height * cy / 3});
            game.Step();
        }
    }

    // The layout check over the screen's own roots and the banner, which stays over every screen
    // but a full-screen ad; named in the failure with the frame and the window shape.
    void ExpectLaidOut(const std::string& screen, const std::vector<std::string>& paths, bool underBanner = true) {
        std::vector<SceneObject*> roots;
        for (const auto& p : paths)
            if (SceneObject* o = Find(p)) roots.push_back(o);
        ASSERT_FALSE(roots.empty()) << screen << ": none of its roots is shown";
        if (SceneObject* banner = Find(std::string(AD_CANVAS) + "/Banner"); banner && underBanner)
            roots.push_back(banner);
        auto faults = LayoutCheck::Of(engine(), events(), roots);
        EXPECT_TRUE(faults.empty()) << screen << " at " << GetParam().width << "x" << GetParam().height << ", frame "
                                    << game.frame()
                                    << ":\n" << LayoutCheck::Describe(faults);
    }
    void ExpectWholeSceneLaidOut(const std::string& screen) {
        std::vector<std::string> paths;
        for (const auto& root : engine().scene().roots())
            if (root->activeSelf() && root->name() != AD_CANVAS) paths.push_back(root->Path());
        ExpectLaidOut(screen, paths);
    }
    // Wins or loses the running level through the debug menu, as a tester does.
    void EndLevel(const std::string& button) {
        TapCode();
        ASSERT_TRUE(WaitFor(MENU, 1));
        Tap(std::string(MENU) + "/" + button);
        Tap(std::string(MENU) + "/CloseButton");
    }

    TempDir tmp;
    HostedGame game;
};

TEST_P(ScreenLayoutTest, ConsentRaceDebugMenuResultPanelsAndInterstitial) {
    Start("", {"--ad-consent", "applies"});
    const std::string dialog = std::string(CORE_CANVAS) + "/GdprDialog";
    ASSERT_TRUE(WaitFor(dialog + "/Panel/AcceptButton", 15));
    ASSERT_TRUE(StepUntil([&] { return Shown(std::string(AD_CANVAS) + "/Banner"); }, 5)) << "the banner is up";
    ExpectLaidOut("consent dialog", {dialog});
    Tap(dialog + "/Panel/AcceptButton");

    ASSERT_TRUE(WaitFor("Main Canvas/LevelProgressBar", 15));
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    game.Step(60);
    ExpectWholeSceneLaidOut("race");

    TapCode();
    ASSERT_TRUE(WaitFor(MENU, 1));
    ExpectLaidOut("debug menu", {MENU});
    Tap(std::string(MENU) + "/LevelCompleteButton");
    Tap(std::string(MENU) + "/CloseButton");
    ASSERT_TRUE(WaitFor("Main Canvas/LevelCompletePanel", 5));
    game.Step(30);
    ExpectWholeSceneLaidOut("level complete");

    ASSERT_TRUE(WaitFor(std::string(AD_CANVAS) + "/Card", 6)) << "the interstitial after the level";
    ExpectLaidOut("interstitial card", {std::string(AD_CANVAS) + "/Card"}, false);
    ASSERT_TRUE(WaitFor(std::string(AD_CANVAS) + "/Card/Close", 10));
    ExpectLaidOut("interstitial card, countdown over", {std::string(AD_CANVAS) + "/Card"}, false);
    Tap(std::string(AD_CANVAS) + "/Card/Close");

    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr && !Shown("Main Canvas/LevelCompletePanel"); }, 10));
    game.Step(60);
    EndLevel("LoseButton");
    ASSERT_TRUE(WaitFor("Main Canvas/LevelFailedPanel", 5));
    game.Step(30);
    ExpectWholeSceneLaidOut("level failed");
}

TEST_P(ScreenLayoutTest, SkinPanelAndTheRewardedCardItPlays) {
    Start(R"({"levelIndex":3,"gdprAccepted":true})");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    game.Step(60);
    EndLevel("LevelCompleteButton");
    ASSERT_TRUE(WaitFor("SurprisePanel/ClaimButton", 6)) << "every fourth won level offers a skin";
    game.Step(30);
    ExpectLaidOut("skin panel", {"SurprisePanel"});
    Tap("SurprisePanel/ClaimButton");
    ASSERT_TRUE(WaitFor(std::string(AD_CANVAS) + "/Card/Close", 2)) << "a rewarded card can be skipped at once";
    ExpectLaidOut("rewarded card", {std::string(AD_CANVAS) + "/Card"}, false);
}

TEST_P(ScreenLayoutTest, TheSkinPanelCoversThePlayScreenFromItsFirstFrameUntilItCloses) {
    Start(R"({"levelIndex":3,"gdprAccepted":true})");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    game.Step(60);
    EndLevel("LevelCompleteButton");
    ASSERT_TRUE(WaitFor("Main Canvas/LevelCompletePanel/Title", 2));
    // Frame by frame: the first frame drawn with the panel already shows it complete.
    ASSERT_TRUE(StepUntil([&] { return Shown("SurprisePanel"); }, 6));
    for (int frame = 0; frame < 90; ++frame) {
        EXPECT_FALSE(Shown("Main Canvas/LevelCompletePanel")) << "the complete title under the skin, frame " << frame;
        EXPECT_FALSE(Shown("KeyResetCanvas/UIKeyPanel")) << "the letter keys under the skin, frame " << frame;
        SceneObject* label = Find("SurprisePanel/NoThanksButton/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<Text>()->text, "No, thanks") << "frame " << frame;
        if (HasFailure()) return;  // one frame tells it
        game.Step();
    }
    Tap("SurprisePanel/NoThanksButton");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr && !Shown("SurprisePanel"); }, 5));
    EXPECT_TRUE(Shown("KeyResetCanvas/UIKeyPanel")) << "the keys are back for the next race";
    EXPECT_FALSE(Shown("Main Canvas/LevelCompletePanel"));
    game.Step(30);
    ExpectWholeSceneLaidOut("race after the skin panel");
}

TEST_P(ScreenLayoutTest, RewardOfferAtTheLevelStart) {
    // The first start's ad is still loading when its level starts: the offer comes when the
    // lost level is played again.
    Start(R"({"levelIndex":2,"gdprAccepted":true})");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    game.Step(60);
    EndLevel("LoseButton");
    ASSERT_TRUE(WaitFor(std::string(AD_CANVAS) + "/Card/Close", 10));
    Tap(std::string(AD_CANVAS) + "/Card/Close");
    ASSERT_TRUE(WaitFor("Main Canvas/FrozenButton", 5)) << "level 3 starts with the reward offer";
    game.Step(30);
    ExpectWholeSceneLaidOut("race with the reward offer");
}

TEST_P(ScreenLayoutTest, ReviewCard) {
    Start(R"({"levelIndex":1,"gdprAccepted":true,"playTime":700})");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    game.Step(60);
    EndLevel("LevelCompleteButton");
    ASSERT_TRUE(WaitFor("ReviewCanvas/Card/NotNow", 6)) << "after ten minutes of play the game asks for a review";
    ExpectLaidOut("review card", {"ReviewCanvas"}, false);
}

TEST_P(ScreenLayoutTest, NoConnectionWindow) {
    // The game's flow never shows it; a caller puts it on the service container's canvas, over
    // the race, as a modal notice.
    Start(R"({"gdprAccepted":true})");
    ASSERT_TRUE(StepUntil([&] { return Find("PlayerSet") != nullptr; }, 15));
    SceneObject* window = Instantiate(engine(), "Prefabs/NoConnectionWindow", Find(CORE_CANVAS));
    ASSERT_NE(window, nullptr);
    window->GetComponent<Orbel::NoConnectionWindow>()->Show();
    game.Step(60);
    ExpectLaidOut("no-connection window", {window->Path()});
    SceneObject* notice = Find(window->Path() + "/Frame/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponent<Text>()->text, "Can't load data\nCheck your connection");
    // Over the whole game column: a tap on a letter key reaches the dimming, not the key.
    SceneObject* key = Find("KeyResetCanvas/UIKeyPanel/Key-A");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(TapCheck::Of(engine(), events(), *key).verdict, TapCheck::Verdict::Covered);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenLayoutTest,
                         ::testing::Values(WindowShape{1280, 720}, WindowShape{1536, 2048}, WindowShape{720, 1280},
                                           WindowShape{1080, 1920}),
                         Name);

}  // namespace
}  // namespace mf::test
