#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/host/HeadlessHost.hpp"
#include "platform/input/InputScriptPlayer.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

// Records the frames of its pause call-ins.
class PauseRecorder : public Component {
public:
    std::vector<std::pair<long long, bool>> calls;
    void OnApplicationPause(bool paused) override { calls.emplace_back(time().frameCount, paused); }
};

class InputScriptPlayerTest : public test::EngineFixture {
protected:
    InputScriptPlayerTest() {
        SceneObject* canvas = scene().CreateObject("Main Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        panel = scene().CreateObject("LevelCompletePanel", canvas);
        auto* full = panel->AddComponent<RectTransform>();
        full->SetAnchors({0, 0}, {1, 1});
        full->SetSizeDelta({0, 0});
        next = MakeButton(panel, "NextButton", {0, 0});
    }

    Button* MakeButton(SceneObject* parent, const std::string& name, Vector2 at) {
        SceneObject* o = scene().CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({200, 100});
        rt->SetAnchoredPosition(at);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.emplace_back(name, engine.time().frameCount); });
        return b;
    }

    InputScriptPlayer* Play(const std::string& text) {
        test::WriteFile(dir / "input.txt", text);
        auto player = InputScriptPlayer::Install(engine, (dir / "input.txt").string());
        EXPECT_TRUE(player.ok()) << (player.ok() ? "" : player.error().message);
        return player.ok() ? *player : nullptr;
    }

    test::TempDir dir;
    SceneObject* panel = nullptr;
    Button* next = nullptr;
    std::vector<std::pair<std::string, long long>> clicks;
};

TEST_F(InputScriptPlayerTest, AClickByPathCallsTheButtonsHandlerInThatFrame) {
    InputScriptPlayer* player = Play("3 click Main Canvas/LevelCompletePanel/NextButton\n");
    StepFrames(2);
    EXPECT_TRUE(clicks.empty());
    StepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, long long>>{{"NextButton", 3}}));
    EXPECT_TRUE(player->Finished());
    StepFrames(5);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(InputScriptPlayerTest, AHeadlessRunClicksAButtonByPathInItsFrameAndQuitsWhenTold) {
    Play("# the level-complete panel's next button\n"
         "4 click Main Canvas/LevelCompletePanel/NextButton\n"
         "6 quit\n");
    HostOptions options;
    options.headless = true;
    options.frames = 100;
    EXPECT_EQ(HeadlessHost::RunFrames(engine, options), 6);
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, long long>>{{"NextButton", 4}}));
}

TEST_F(InputScriptPlayerTest, PathsWithoutAnActiveClickableObjectAreWarnedAndSkipped) {
    SceneObject* label = scene().CreateObject("Title", panel);
    panel->transform().Find("NextButton")->gameObject().SetActive(false);
    auto* toggle = scene().CreateObject("Sound", panel)->AddComponent<Toggle>();
    LogCapture log;
    Play("1 click Main Canvas/LevelCompletePanel/NextButton\n"
         "1 click Main Canvas/Nowhere\n"
         "2 click Main Canvas/LevelCompletePanel/Title\n"
         "2 click Main Canvas/LevelCompletePanel/Sound\n");
    StepFrames(2);
    EXPECT_TRUE(clicks.empty());
    std::string where = (dir / "input.txt").string();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "input " + where +
                                                     ":1: no active scene object at \"Main Canvas/LevelCompletePanel/"
                                                     "NextButton\" in frame 1; skipped"));
    EXPECT_TRUE(log.ContainsSubstring(":2: no active scene object at \"Main Canvas/Nowhere\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "input " + where + ":3: \"Main Canvas/LevelCompletePanel/Title\" has "
                                                                     "no button, toggle or click receiver; skipped"));
    EXPECT_FALSE(toggle->isOn()) << "the toggle at the last path was clicked";
    (void)label;
}

TEST_F(InputScriptPlayerTest, KeysPressTheirLetterButtonsAndTapsGoThroughTheEventSystem) {
    Button* a = MakeButton(panel, "KeyA", {300, 0});
    a->gameObject().AddComponent<KeyBinding>()->key = "A";
    LogCapture log;
    Play("1 key a\n"
         "1 key q\n"
         "2 tap 350 50\n"
         "3 press 50 50\n"
         "5 release\n"
         "6 press 50 50\n"
         "6 release\n"
         "6 release\n");
    StepFrames(6);
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, long long>>{
                          {"KeyA", 1}, {"KeyA", 2}, {"NextButton", 5}, {"NextButton", 6}}));
    EXPECT_TRUE(log.ContainsSubstring(":2: no active letter button is bound to the key Q; skipped"));
    EXPECT_TRUE(log.ContainsSubstring(":8: release while the pointer is up; skipped"));

    // The keyboard of a window host reaches the same buttons.
    auto& keyboard = engine.AddModule<KeyboardInput>();
    keyboard.QueueKey('A');
    StepFrames(1);
    EXPECT_EQ(clicks.back(), (std::pair<std::string, long long>{"KeyA", 7}));
}

TEST_F(InputScriptPlayerTest, PauseResumeAndQuitReachTheApplication) {
    auto* recorder = scene().CreateObject("Recorder")->AddComponent<PauseRecorder>();
    Play("2 pause\n4 resume\n5 quit\n");
    StepFrames(4);
    EXPECT_FALSE(engine.quitRequested());
    StepFrames(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::pair<long long, bool>>{{2, true}, {4, false}}));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(InputScriptPlayerTest, InstallReportsABadScriptAndAddsNothing) {
    test::WriteFile(dir / "bad.txt", "1 click Main Canvas\n2 wave\n");
    auto player = InputScriptPlayer::Install(engine, (dir / "bad.txt").string());
    ASSERT_FALSE(player.ok());
    EXPECT_EQ(player.error().message, (dir / "bad.txt").string() +
                                          ":2: unknown event \"wave\"; expected key, click, tap, press, release, "
                                          "pause, resume, quit, text or keyboard");
    EXPECT_EQ(engine.FindModule<InputScriptPlayer>(), nullptr);
}

}  // namespace mf
