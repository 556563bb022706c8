// The hidden tap code through the real event system: taps on a 1080 x 1920 screen.
#include <gtest/gtest.h>

#include "diagnostics/HiddenCommand.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class HiddenCommandTest : public EngineFixture {
protected:
    HiddenCommandTest() {
        AddUiModules(engine);
        events = engine.FindModule<EventSystem>();
        command = scene().CreateObject("HiddenCommand")->AddComponent<Orbel::HiddenCommand>();
        command->SetPassword("1397");
        command->SetOnMatch([this] { ++matches; });
    }
    // The centre of a keypad region: 1 2 3 at the bottom, 7 8 9 at the top.
    static Vector2 Region(int digit) {
        int column = (digit - 1) % 3;
        int row = (digit - 1) / 3;
        return {360.0f * column + 180, 640.0f * row + 320};
    }
    void TapDigits(const std::string& digits) {
        for (char d : digits) events->Tap(Region(d - '0'));
    }

    EventSystem* events = nullptr;
    Orbel::HiddenCommand* command = nullptr;
    int matches = 0;
};

TEST_F(HiddenCommandTest, TheWordStartsAsSpacesAndTheCodeMatchesAfterAnyEarlierTaps) {
    EXPECT_EQ(command->word(), "    ");
    TapDigits("1397");
    EXPECT_EQ(matches, 1);
    // A stray tap in between breaks the code...
    TapDigits("13597");
    EXPECT_EQ(matches, 1);
    // ...but the four taps after it, or after any number of stray ones, match again.
    TapDigits("1397");
    EXPECT_EQ(matches, 2);
    TapDigits("55555522221397");
    EXPECT_EQ(matches, 3);
    EXPECT_EQ(command->word(), "1397");
}

TEST_F(HiddenCommandTest, AHeldFingerIsOneTapAndTheMenuNeverTakesTheTapsAway) {
    events->PointerDown(Region(1));
    StepFrames(10);  // queried once a frame while held
    events->PointerUp();
    EXPECT_EQ(command->word(), "   1");
    PointerEventData pointer;
    pointer.position = Region(3);
    pointer.pressed = true;
    pointer.eligibleForClick = true;
    std::vector<PointerHit> hits;
    command->Raycast(pointer, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(command->word(), "  13");
}

TEST_F(HiddenCommandTest, RegionsFollowTheKeypadAndTheRightAndTopEdgesAreOffTheGrid) {
    struct Case {
        float x, y;
        int digit;
    };
    for (Case c : {Case{0, 0, 1}, Case{359.9f, 639.9f, 1}, Case{360, 0, 2}, Case{1079, 0, 3}, Case{0, 640, 4},
                   Case{540, 960, 5}, Case{1079.9f, 1919.9f, 9}, Case{1080, 100, 0}, Case{100, 1920, 0},
                   Case{-1, 100, 0}, Case{100, -0.5f, 0}})
        EXPECT_EQ(Orbel::HiddenCommand::RegionDigit(c.x, c.y, 1080, 1920), c.digit) << c.x << "," << c.y;
    // An edge tap is ignored: it leaves the word as it was.
    TapDigits("139");
    events->Tap({1080, 300});
    events->Tap({300, 1920});
    EXPECT_EQ(command->word(), " 139");
    TapDigits("7");
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, OnALandscapeScreenTheKeypadIsTheGamesColumn) {
    // 1280 x 720 shows the game in a 405 x 720 column from x 437; the bars are off the keypad.
    engine.application().screenWidth = 1280;
    engine.application().screenHeight = 720;
    engine.application().safeAreaAspect = 1080.0f / 1920.0f;
    auto at = [](int digit) {
        Vector2 p = Region(digit);
        return Vector2{437 + p.x * 0.375f, p.y * 0.375f};
    };
    events->Tap({100, 100});   // left bar
    events->Tap({1200, 600});  // right bar
    EXPECT_EQ(command->word(), "    ");
    for (int d : {1, 3, 9, 7}) events->Tap(at(d));
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, WithoutACodeNothingMatches) {
    command->SetPassword("");
    TapDigits("1397");
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(command->word(), "");
}

}  // namespace
}  // namespace mf::test
