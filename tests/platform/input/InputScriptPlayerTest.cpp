/*
 * Plays small input scripts through a running engine and checks which buttons were clicked, in
 * which frame, and what the log and the exit status say. The fixture builds a canvas holding one
 * panel with a button. A test adds its own objects, writes a script to a temporary file and
 * installs a player for it, then steps frames by hand or lets the headless host run them. Handlers
 * put each click into one shared list, so comparing that list whole also catches clicks that
 * should not have come.
 */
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
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

// Records the frames of its pause call-ins.
class PauseRecorder : public Component {
public:
    // One entry per call, in order of arrival: the frame it came in, then true for a pause and
    // false for a resume.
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
        // Anchors in opposite corners with no size delta make the panel as large as its parent, so
        // the positions of its children count from the canvas's lower-left corner.
        full->SetAnchors({0, 0}, {1, 1});
        full->SetSizeDelta({0, 0});
        next = MakeButton(panel, "NextButton", {0, 0});
    }

    // A 200 x 100 rectangle whose lower-left corner sits at `at`.
    RectTransform* MakeRect(SceneObject* parent, const std::string& name, Vector2 at) {
        SceneObject* o = scene().CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // With the anchors and the pivot all in the lower-left corner, the anchored position is
        // the rectangle's own corner. At (500, 0) it covers x 500 to 700 and y 0 to 100, and its
        // centre, where a click taps, is (600, 50).
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({200, 100});
        rt->SetAnchoredPosition(at);
        return rt;
    }

    Button* MakeButton(SceneObject* parent, const std::string& name, Vector2 at) {
        SceneObject* o = &MakeRect(parent, name, at)->gameObject();
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The name is copied into the handler, but the frame is read when the click arrives, so an
        // entry tells when the button was worked.
        b->onClick.AddListener([this, name] { clicks.emplace_back(name, engine.time().frameCount); });
        return b;
    }

    // Writes the text to the script file and installs a player for it. A script that fails to
    // install marks the test as failed but does not stop it, and the caller then gets null.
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
    // Frames count from 1: after two steps the event of frame 3 is not yet due, and the third step
    // must play it.
    StepFrames(2);
    EXPECT_TRUE(clicks.empty());
    StepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, long long>>{{"NextButton", 3}}));
    EXPECT_TRUE(player->Finished());
    // Further frames must not play the event again.
    StepFrames(5);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(InputScriptPlayerTest, AHeadlessRunClicksAButtonByPathInItsFrameAndQuitsWhenTold) {
    Play("# the level-complete panel's next button\n"
         "4 click Main Canvas/LevelCompletePanel/NextButton\n"
         "6 quit\n");
    HostOptions options;
    options.headless = true;
    // Far above the quit in frame 6, so a result of 6 shows that the script ended the run and not
    // this limit.
    options.frames = 100;
    EXPECT_EQ(HeadlessHost::RunFrames(engine, options), 6);
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, long long>>{{"NextButton", 4}}));
}

// A click is a finger's tap: one that would not work its object is an error that names what the
// tap reached, and the run's exit status says the script failed.
TEST_F(InputScriptPlayerTest, AClickThatCannotWorkItsObjectIsAnErrorNamingWhatTookTheTap) {
    // Each object here fails for a reason of its own. They stand apart in height, or to the side,
    // so that only the last one is covered by another.
    MakeRect(panel, "Title", {0, 500})->gameObject().AddComponent<Image>();
    MakeButton(panel, "Hidden", {0, 700})->gameObject().SetActive(false);
    MakeButton(panel, "Dull", {0, 900})->interactable = false;
    // Its centre is at y -400 + 50 = -350, below the lower edge of the screen.
    MakeButton(panel, "Below", {0, -400});
    // Its centre at x 600 lies within the 450 to 650 that the sheet covers, though its right end
    // from 650 to 700 stays free: the centre alone decides.
    MakeButton(panel, "Under", {500, 0});
    // A later sibling drawn over "Under": the tap lands on it.
    MakeRect(panel, "Sheet", {450, 0})->gameObject().AddComponent<Image>();
    LogCapture log;
    InputScriptPlayer* player = Play("1 click Main Canvas/Nowhere\n"
                                     "1 click Main Canvas/LevelCompletePanel/Title\n"
                                     "1 click Main Canvas/LevelCompletePanel/Hidden\n"
                                     "1 click Main Canvas/LevelCompletePanel/Dull\n"
                                     "1 click Main Canvas/LevelCompletePanel/Below\n"
                                     "1 click Main Canvas/LevelCompletePanel/Under\n");
    StepFrames(1);
    EXPECT_TRUE(clicks.empty());
    // Each message opens with the script's path and the line of its event, here 1 to 6 as written.
    // The frame is 1 throughout, because all six events are due together.
    const std::string at = "input " + (dir / "input.txt").string() + ":";
    const std::string panelPath = "click \"Main Canvas/LevelCompletePanel/";
    const std::string expected[] = {
        at + "1: click \"Main Canvas/Nowhere\" in frame 1: no scene object at that path; a tap reaches nothing",
        at + "2: " + panelPath + "Title\" in frame 1: the object takes no taps (no button, toggle or click receiver); "
                                  "a tap reaches nothing",
        at + "3: " + panelPath + "Hidden\" in frame 1: the object is inactive; a tap reaches nothing",
        at + "4: " + panelPath + "Dull\" in frame 1: the object is not interactable",
        at + "5: " + panelPath + "Below\" in frame 1: the object is off screen: the centre of its rectangle is at "
                                  "(100, -350); a tap reaches nothing",
        at + "6: " + panelPath + "Under\" in frame 1: the object is covered: a tap at (600, 50) reaches "
                                  "Main Canvas/LevelCompletePanel/Sheet",
    };
    for (const std::string& line : expected) EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
    EXPECT_EQ(player->failedClicks(), 6);
    EXPECT_EQ(InputScriptPlayer::ExitStatus(player), InputScriptPlayer::FAILED_CLICK_STATUS);
    EXPECT_TRUE(log.ContainsSubstring("6 clicks did not reach their object; the run ends with status 3"));
}

TEST_F(InputScriptPlayerTest, AHeadlessRunWhoseClickWasCoveredEndsWithStatusThree) {
    // The same panel as a player sees it, once with a card over the button.
    MakeRect(panel, "Card", {0, 0})->gameObject().AddComponent<Image>();
    InputScriptPlayer* player = Play("2 click Main Canvas/LevelCompletePanel/NextButton\n");
    HostOptions options;
    options.headless = true;
    // The script has no quit, so this limit ends the run, one frame after the click.
    options.frames = 3;
    HeadlessHost::RunFrames(engine, options);
    EXPECT_TRUE(clicks.empty());
    // The plain number holds the status to 3 for whoever runs the host; the test above compares it
    // with the named constant.
    EXPECT_EQ(InputScriptPlayer::ExitStatus(player), 3);
}

TEST_F(InputScriptPlayerTest, KeysPressTheirLetterButtonsAndTapsGoThroughTheEventSystem) {
    // Covers x 300 to 500, clear of NextButton's 0 to 200, so each point in the script below falls
    // on one button.
    Button* a = MakeButton(panel, "KeyA", {300, 0});
    a->gameObject().AddComponent<KeyBinding>()->key = "A";
    LogCapture log;
    // The tap at (350, 50) lands on KeyA and both presses at (50, 50) land on NextButton. A press
    // clicks nothing until its release, so the one of frame 3 counts in frame 5, while a press and
    // release within frame 6 still make a click. The second release of that frame finds the
    // pointer already up.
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
    // Six frames have run, so the queued key is taken in frame 7.
    keyboard.QueueKey('A');
    StepFrames(1);
    EXPECT_EQ(clicks.back(), (std::pair<std::string, long long>{"KeyA", 7}));
}

TEST_F(InputScriptPlayerTest, PauseResumeAndQuitReachTheApplication) {
    auto* recorder = scene().CreateObject("Recorder")->AddComponent<PauseRecorder>();
    Play("2 pause\n4 resume\n5 quit\n");
    // Stops one frame short of the quit. The resume of frame 4 has to be played while the
    // application is paused, so the script must keep running through a pause.
    StepFrames(4);
    EXPECT_FALSE(engine.quitRequested());
    StepFrames(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::pair<long long, bool>>{{2, true}, {4, false}}));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(InputScriptPlayerTest, InstallReportsABadScriptAndAddsNothing) {
    // The first line is well formed: one bad line refuses the whole script, and not even the
    // events before it are kept.
    test::WriteFile(dir / "bad.txt", "1 click Main Canvas\n2 wave\n");
    auto player = InputScriptPlayer::Install(engine, (dir / "bad.txt").string());
    ASSERT_FALSE(player.ok());
    EXPECT_EQ(player.error().message, (dir / "bad.txt").string() +
                                          ":2: unknown event \"wave\"; expected key, click, tap, press, release, "
                                          "pause, resume, quit, text or keyboard");
    // A failed install must leave no player behind in the engine.
    EXPECT_EQ(engine.FindModule<InputScriptPlayer>(), nullptr);
}

}  // namespace mf
