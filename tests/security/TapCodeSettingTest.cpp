// The debug menu's tap code is a setting: another code in Settings/HiddenCommand opens the menu
// and the shipped one then does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameFixture.hpp"
#include "diagnostics/DebugMenu.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/EventSystem.hpp"

namespace mf::test {
namespace {

// The tests write the settings file before BootToLevel, so the boot already finds the code under
// test. Wrong digits tapped earlier do not spoil a later match.
class TapCodeSettingTest : public GameFixture {
protected:
    TapCodeSettingTest() {
        std::filesystem::copy_file(MARROWFEN_SOURCE_DIR "/assets/Prefabs/DebugMenu.json", assets / "Prefabs/DebugMenu.json");
    }
    void WriteCode(const std::string& code) {
        WriteFile(assets / "Settings/HiddenCommand.json",
                  R"({ "type": "HiddenCommandSettings", "fields": { "password": ")" + code + R"(" } })");
    }
    // Taps the keypad regions of a 1080 x 1920 screen, one a frame.
    void Tap(const std::string& code) {
        auto* events = engine.FindModule<EventSystem>();
        for (char d : code) {
            int column = (d - '1') % 3, row = (d - '1') / 3;
            // Aims at the centre of a 360 x 640 cell: '6' gives column 2 and row 1, so the tap
            // lands at (900, 960). Digits 1 to 9 fall on the screen; a '0' would give column -1.
            events->Tap({360.0f * column + 180, 640.0f * row + 320});
            StepFrames(1);
        }
    }
    bool MenuShown() {
        // A missing menu counts as not shown.
        Orbel::DebugMenu* menu = gm->core()->debugMenu();
        return menu && menu->IsShown();
    }
};

TEST_F(TapCodeSettingTest, AnotherCodeInTheSettingsReplacesTheShippedOne) {
    WriteCode("24862");
    BootToLevel();
    Tap("1397");
    EXPECT_FALSE(MenuShown()) << "the shipped code still opens the menu";
    // Four of the five digits must not be enough; the single "2" tapped next completes 24862.
    Tap("2486");
    EXPECT_FALSE(MenuShown()) << "a part of the code opens the menu";
    Tap("2");
    EXPECT_TRUE(MenuShown());
}

class UnusableTapCodeTest : public TapCodeSettingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableTapCodeTest, LeavesTheMenuClosedWithAWarning) {
    WriteCode(GetParam());
    // Capturing starts before the boot, because the warning is logged during it.
    LogCapture log;
    BootToLevel();
    EXPECT_TRUE(log.ContainsSubstring("no usable tap code in Settings/HiddenCommand"));
    Tap("1397");
    EXPECT_FALSE(MenuShown());
}

// An empty code, one with a 0 that has no keypad region, and one with a letter.
INSTANTIATE_TEST_SUITE_P(Codes, UnusableTapCodeTest, ::testing::Values("", "1307", "13a7"));

}  // namespace
}  // namespace mf::test
