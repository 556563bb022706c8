#include "platform/ui/LayoutCheck.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Screen.hpp"
#include "platform/ui/Text.hpp"
#include "UiTest.hpp"

namespace mf {
namespace {

class LayoutCheckTest : public test::UiTest {
protected:
    LayoutCheckTest() {
        engine.application().safeAreaAspect = 1080.0f / 1920.0f;
        game = MakeCanvas("Game", 10);
        overlay = MakeCanvas("Overlay", 20);
    }
    std::vector<LayoutCheck::Fault> Check() { return LayoutCheck::Of(engine, *events, {&game->gameObject()}); }
    // The fault found for `path`, or "" when it passed.
    static std::string FaultOf(const std::vector<LayoutCheck::Fault>& faults, const std::string& path) {
        for (const auto& f : faults)
            if (f.path == path) return f.what;
        return "";
    }

    Canvas* game = nullptr;
    Canvas* overlay = nullptr;
};

TEST_F(LayoutCheckTest, FindsControlsOffScreenOutsideTheSafeAreaOrUnderAnotherCanvas) {
    SceneObject& g = game->gameObject();
    MakeButton(&g, "Fine", {100, 100}, {300, 150});
    MakeButton(&g, "PastTheTop", {100, 1850}, {300, 150});
    // A card that takes taps itself, with its own close button over its corner.
    Button* card = MakeButton(&g, "Card", {500, 300}, {500, 400});
    MakeButton(&card->gameObject(), "Close", {400, 300}, {100, 100});
    MakeButton(&g, "UnderBanner", {100, 400}, {300, 150});  // its right part: the centre is clear
    RectTransform* banner = MakeRect(&overlay->gameObject(), "Banner", {0, 0}, {0, 0}, {0, 0}, {300, 400}, {300, 150});
    banner->gameObject().AddComponent<Image>();
    Button* off = MakeButton(&g, "Disabled", {-500, 100}, {100, 100});
    off->interactable = false;  // nobody can work it, so where it lies does not matter
    MakeButton(&g, "Hidden", {-500, 300}, {100, 100})->gameObject().SetActive(false);

    auto faults = Check();
    EXPECT_EQ(FaultOf(faults, "Game/Fine"), "");
    EXPECT_EQ(FaultOf(faults, "Game/Card"), "");
    EXPECT_EQ(FaultOf(faults, "Game/Card/Close"), "");
    EXPECT_EQ(FaultOf(faults, "Game/PastTheTop"), "is off screen: it spans (100, 1850) to (400, 2000) of a (0, 0) to (1080, 1920) screen");
    EXPECT_EQ(FaultOf(faults, "Game/UnderBanner"), "is covered: a tap at (370, 415) reaches Overlay/Banner");
    EXPECT_EQ(FaultOf(faults, "Game/Disabled"), "");
    EXPECT_EQ(faults.size(), 2u) << LayoutCheck::Describe(faults);

    // On a landscape screen the same layout is inside the column; past the column's top is
    // still off screen, and a control placed in the bar is outside the safe area.
    engine.FindModule<Screen>()->SetResolution(1280, 720, false);
    RectTransform* wide = MakeRect(&g, "Wide", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1300, 100});
    wide->gameObject().AddComponent<Image>();
    wide->gameObject().AddComponent<Button>();
    faults = Check();
    EXPECT_EQ(FaultOf(faults, "Game/Fine"), "");
    EXPECT_NE(FaultOf(faults, "Game/PastTheTop"), "");
    EXPECT_EQ(FaultOf(faults, "Game/Wide"), "is outside the safe area (437, 0) to (842, 720): it spans (396, 341) to (883, 379)");
}

TEST_F(LayoutCheckTest, TextsMustBeInsideTheSafeAreaAndNotUnderAHigherCanvas) {
    SceneObject& g = game->gameObject();
    auto label = [&](const std::string& name, Vector2 at, const std::string& text) {
        RectTransform* rt = MakeRect(&g, name, {0, 0}, {0, 0}, {0, 0}, at, {400, 100});
        rt->gameObject().AddComponent<Text>()->text = text;
        return rt;
    };
    // A panel of the same canvas behind a text is its own background, not a cover.
    MakeRect(&g, "Panel", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1080, 600})->gameObject().AddComponent<Image>();
    label("OnPanel", {100, 100}, "Level complete!");
    label("Empty", {-800, 100}, "");
    label("Offside", {900, 300}, "Your privacy");
    label("Covered", {100, 1500}, "Watch to earn");
    MakeRect(&overlay->gameObject(), "Strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 500})
        ->gameObject()
        .AddComponent<Image>();
    auto faults = Check();
    EXPECT_EQ(FaultOf(faults, "Game/OnPanel"), "");
    EXPECT_EQ(FaultOf(faults, "Game/Empty"), "");
    EXPECT_EQ(FaultOf(faults, "Game/Offside"), "is off screen: it spans (900, 300) to (1300, 400) of a (0, 0) to (1080, 1920) screen");
    EXPECT_EQ(FaultOf(faults, "Game/Covered"), "is drawn over: at its centre (300, 1550) lies Overlay/Strip");
    EXPECT_EQ(faults.size(), 2u) << LayoutCheck::Describe(faults);
}

}  // namespace
}  // namespace mf
