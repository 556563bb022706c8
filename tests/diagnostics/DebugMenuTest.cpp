// The debug menu on the booted game: opened by the tap code through the service container,
// made once, and its switches and level buttons.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "diagnostics/BuildVersion.hpp"
#include "diagnostics/DebugMenu.hpp"
#include "diagnostics/FpsView.hpp"
#include "diagnostics/HiddenCommand.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "services/GameSound.hpp"

namespace mf::test {
namespace {

// Tests call Boot first and OpenMenu after it. The pointer OpenMenu returns stays good while the
// menu is closed, because closing only hides it and the next code shows the same object.
class DebugMenuTest : public GameFixture {
protected:
    // The files and remote values are put in place here, before Boot starts the game, so the game
    // finds them when it loads.
    DebugMenuTest() {
        namespace fs = std::filesystem;
        const fs::path real = MARROWFEN_SOURCE_DIR "/assets";
        // These two are copied from the real assets, so the tests run on the shipped menu and tap
        // code. Without overwrite_existing, copy_file reports an error when the target already
        // exists.
        for (const char* name : {"Prefabs/DebugMenu.json", "Settings/HiddenCommand.json"})
            fs::copy_file(real / name, assets / name, fs::copy_options::overwrite_existing);
        // Groups 1 and 4 alone get a value, which lets the version test check both filled and
        // blank lines.
        setup.remote = {{"TestGroup1", "GameReward-Start1-SupportON"}, {"TestGroup4", "Control"}};
    }
    // The play screen the menu switches: background, play canvas, key canvas and main camera.
    void BuildScreen() {
        bg = scene().CreateObject("BG");
        mainCanvas = scene().CreateObject("Main Canvas");
        keyCanvas = scene().CreateObject("KeyResetCanvas");
        SceneObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        camera = cam->AddComponent<Camera>();
    }
    void Boot() {
        // The screen comes before the boot, so its objects exist under their names by the time the
        // menu opens and looks for them.
        BuildScreen();
        BootToLevel();
        core = gm->core();
        ASSERT_NE(core, nullptr);
    }
    // The code of Settings/HiddenCommand, tapped on the keypad regions of a 1080 x 1920 screen.
    void TapCode() {
        auto* events = engine.FindModule<EventSystem>();
        for (char d : std::string("1397")) {
            // The digits count from the bottom left in cells of 360 x 640, and the tap lands in
            // the cell's centre. For '7' the offset is 6, giving column 0, row 2 and the point
            // (180, 1600); '3' gives column 2, row 0 and (900, 320).
            int column = (d - '1') % 3, row = (d - '1') / 3;
            events->Tap({360.0f * column + 180, 640.0f * row + 320});
        }
    }
    // Returns whatever the core holds after the four taps, so a code that opened nothing on first
    // use gives null.
    Orbel::DebugMenu* OpenMenu() {
        TapCode();
        return core->debugMenu();
    }
    // Looks through everything below the core's object, so a second menu would show as a size
    // above one even though debugMenu() returns a single pointer.
    std::vector<Orbel::DebugMenu*> Menus() { return core->gameObject().GetComponentsInChildren<Orbel::DebugMenu>(true); }
    template <class C>
    void Press(const Ref<C>& control) {
        // An empty reference ends Press here, before the next line dereferences it.
        ASSERT_TRUE(control);
        EXPECT_TRUE(EventSystem::Click(control->gameObject()));
    }

    Core* core = nullptr;
    SceneObject* bg = nullptr;
    SceneObject* mainCanvas = nullptr;
    SceneObject* keyCanvas = nullptr;
    Camera* camera = nullptr;
};

TEST_F(DebugMenuTest, TheCodeMakesOneMenuUnderTheCanvasAndShowsItOnEveryMatch) {
    Boot();
    // Nothing is made at boot; the menu comes into being at the first match.
    EXPECT_EQ(core->debugMenu(), nullptr);
    Orbel::DebugMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsShown());
    EXPECT_EQ(menu->gameObject().parent(), &core->_canvas->gameObject());
    Press(menu->_closeButton);
    EXPECT_FALSE(menu->IsShown());
    // The same address after closing shows that the second match reused the menu and did not make
    // another.
    EXPECT_EQ(OpenMenu(), menu);
    EXPECT_TRUE(menu->IsShown());
    EXPECT_EQ(Menus().size(), 1u);
}

TEST_F(DebugMenuTest, ItShowsVersionsTestGroupsAndTheResolution) {
    Boot();
    Orbel::DebugMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // When no build version can be loaded, the expected text has nothing after "build: ".
    std::string build = Orbel::BuildVersion::Load(engine).value_or("");
    const Application& app = engine.application();
    EXPECT_EQ(menu->_versionsText->text, "app: " + app.version + "\nbuild: " + build + "\nMarrow Fen Engine: " +
                                             app.engineVersion + "\n");
    // A group without a remote value keeps its numbered line and shows nothing after the colon.
    EXPECT_EQ(menu->_testGroupText->text, "1: GameReward-Start1-SupportON\n2: \n3: \n4: Control\n5: \n6: \n");
    EXPECT_EQ(menu->_resolutionText->text, "1080 x 1920");
    // The resolution follows the screen every 64th frame.
    engine.application().screenWidth = 540;
    engine.application().screenHeight = 960;
    // A run of 64 frames holds one refresh wherever the frame counter stood when the size changed.
    StepFrames(64);
    EXPECT_EQ(menu->_resolutionText->text, "540 x 960");
}

TEST_F(DebugMenuTest, TheFpsSwitchStartsOffLikeTheLabelAndShowsIt) {
    Boot();
    // The label is read before the menu opens, so the first check sees its state from the boot and
    // not one the menu set.
    Text* label = core->_fpsView->text.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->enabled());
    Orbel::DebugMenu* menu = OpenMenu();
    EXPECT_FALSE(menu->_fpsToggle->isOn());
    Press(menu->_fpsToggle);
    EXPECT_TRUE(label->enabled());
    Press(menu->_fpsToggle);
    EXPECT_FALSE(label->enabled());
}

TEST_F(DebugMenuTest, TheSoundSwitchShowsAndKeepsThePlayersMute) {
    Boot();
    auto* sound = core->GetComponent<Orbel::GameSound>();
    ASSERT_NE(sound, nullptr);
    Orbel::DebugMenu* menu = OpenMenu();
    // The toggle is the reverse of the mute: on means sound is heard, so the first press turns it
    // off and mutes.
    EXPECT_TRUE(menu->_soundToggle->isOn());
    Press(menu->_soundToggle);
    EXPECT_TRUE(sound->Muted());
    // Each press is also written to the preferences, as 1 for muted and 0 for not.
    EXPECT_EQ(storage->prefs().GetInt(Orbel::GameSound::MUTED_KEY), 1);
    Press(menu->_soundToggle);
    EXPECT_FALSE(sound->Muted());
    EXPECT_EQ(storage->prefs().GetInt(Orbel::GameSound::MUTED_KEY), 0);
}

TEST_F(DebugMenuTest, TheTimeSwitchGoesBetweenOneAndThreeAndFromAnyOtherScaleToThree) {
    Boot();
    Orbel::DebugMenu* menu = OpenMenu();
    Press(menu->_timeDebuggerButton);
    EXPECT_EQ(engine.time().timeScale, 3.0f);
    Press(menu->_timeDebuggerButton);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    // Zero is neither of the two speeds. It goes to 3 like 1 does, so the button also sets a
    // frozen game running.
    engine.time().timeScale = 0;
    Press(menu->_timeDebuggerButton);
    EXPECT_EQ(engine.time().timeScale, 3.0f);
}

TEST_F(DebugMenuTest, BackgroundAndInterfaceSwitchesKeepWhatTheyFoundWhenTheMenuReopens) {
    Boot();
    LogCapture log;
    Orbel::DebugMenu* menu = OpenMenu();
    Press(menu->_bgDebuggerButton);
    EXPECT_FALSE(bg->activeSelf());
    // The camera's clear mode changes with the background: a solid colour while it is off, the
    // skybox once it is back.
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    Press(menu->_uiDebuggerButton);
    EXPECT_FALSE(mainCanvas->activeSelf());
    EXPECT_FALSE(keyCanvas->activeSelf());

    // Reopened, the menu can no longer find them by name and keeps the ones it stored.
    Press(menu->_closeButton);
    // Opening runs the lookup by name again while all three objects are inactive. If an empty
    // result replaced the stored references, the next presses would have nothing to switch back
    // on.
    OpenMenu();
    Press(menu->_bgDebuggerButton);
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::Skybox);
    Press(menu->_uiDebuggerButton);
    EXPECT_TRUE(mainCanvas->activeSelf());
    EXPECT_TRUE(keyCanvas->activeSelf());
    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
        if (e.text.ends_with(" ON") || e.text.ends_with(" OFF")) lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"BG OFF", "UI OFF", "BG ON", "UI ON"}));
}

TEST_F(DebugMenuTest, TheMediationButtonOpensTheSdksDebugger) {
    Boot();
    LogCapture log;
    Press(OpenMenu()->_mediationDebuggerButton);
    // The ads object is asked by method name whether the call reached it.
    EXPECT_TRUE(ads->Called("ShowMediationDebugger"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Show MediationDebuger"));
}

TEST_F(DebugMenuTest, TheLoseButtonShowsTheFailedPanelAndTheLevelIsPlayedAgain) {
    Boot();
    // The goal is checked first, so that its absence after the press shows the press removed it.
    ASSERT_NE(scene().Find("Goal"), nullptr);
    Orbel::DebugMenu* menu = OpenMenu();
    Press(menu->_loseDebuggerButton);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(completePanel->activeSelf());
    EXPECT_EQ(scene().Find("Goal"), nullptr);
    StepSeconds(3.1);
    // The replay is ready once a LevelManager exists again. The level and saved index are then
    // still 0, as a loss does not advance them.
    StepUntil([this] { return levelManager() != nullptr; });
    EXPECT_EQ(gm->level(), 0);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_EQ(SavedRecord().levelIndex, 0);
}

TEST_F(DebugMenuTest, TheWinButtonEndsTheLevelAsWonAndBetweenLevelsTheButtonsDoNothing) {
    Boot();
    Orbel::DebugMenu* menu = OpenMenu();
    Press(menu->_levelCompleteDebuggerButton);
    EXPECT_TRUE(completePanel->activeSelf());
    // The level number rises before the next level's LevelManager exists, and the rest of the test
    // needs that gap.
    ASSERT_TRUE(StepUntil([this] { return gm->level() == 1; }));
    StepFrames(1);
    // The next level is still being made: no LevelManager, so nothing happens.
    ASSERT_EQ(levelManager(), nullptr);
    LogCapture log;
    Press(menu->_loseDebuggerButton);
    Press(menu->_levelCompleteDebuggerButton);
    EXPECT_TRUE(log.ContainsSubstring("no level is running"));
    StepUntil([this] { return levelManager() != nullptr; });
    // Checked once the new level runs: a press ignored in the gap must not be remembered and lose
    // the next level.
    EXPECT_FALSE(gm->lose);
    EXPECT_FALSE(failedPanel->activeSelf());
}

}  // namespace
}  // namespace mf::test
