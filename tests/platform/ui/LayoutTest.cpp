#include <gtest/gtest.h>

#include <functional>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/ui/Screen.hpp"
#include "support/TempDir.hpp"
#include "UiTest.hpp"

namespace mf {

static void ExpectRect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}

class LayoutTest : public test::UiTest {};

TEST_F(LayoutTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect screen;
    };
    const Case cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"centre, offset", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -40}, {100, 100}, {520, 870, 100, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20, 200, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50}, {870, 1850, 200, 50}},
        {"top-left pivot at the centre anchor", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {540, 860, 100, 100}},
        {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched, inset by the size delta", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"stretched, pivot at the corner", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {-100, -200}, {5, 5, 980, 1720}},
        {"10 % to 90 % of the screen", {.1f, .1f}, {.9f, .9f}, {.5f, .5f}, {0, 0}, {0, 0}, {108, 192, 864, 1536}},
        {"bottom strip", {0, 0}, {1, .1f}, {.5f, 0}, {0, 0}, {0, 0}, {0, 0, 1080, 192}},
        {"top strip, fixed height", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 300}, {0, 1620, 1080, 300}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(&canvas->gameObject(), c.what, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rt->ScreenRect(), c.screen, c.what);
        ExpectRect(rt->CanvasRect(), c.screen, c.what);  // one canvas unit is one pixel on the reference screen
        EXPECT_EQ(rt->anchoredPosition(), c.position) << c.what;
    }
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    RectTransform* child = MakeRect(&panel->gameObject(), "Child", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    ExpectRect(child->ScreenRect(), {440, 440, 50, 50}, "top-right of the panel");
    panel->SetSizeDelta({600, 300});
    ExpectRect(child->ScreenRect(), {640, 440, 50, 50}, "follows the panel's new width");
}

TEST_F(LayoutTest, ARectangleSeesEveryChangeAboveItBetweenTwoReads) {
    // A rectangle keeps its parent's frame between reads: each change up the chain (a size or
    // anchors two levels up, the canvas's scaling, a new parent) must show at the next read.
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-80, -120});
    RectTransform* inner = MakeRect(&panel->gameObject(), "Inner", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100});
    RectTransform* child = MakeRect(&inner->gameObject(), "Child", {0, 0}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0});
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector2 size;
    };
    const Case cases[] = {
        {"as made", [] {}, {450, 850}},
        {"the panel two levels up narrower", [&] { panel->SetSizeDelta({-280, -120}); }, {350, 850}},
        {"the parent's anchors", [&] { inner->SetAnchors({0, 0}, {.5f, 1}); }, {150, 850}},
        {"the canvas's reference resolution", [&] { canvas->SetReferenceResolution({540, 960}); }, {15, 370}},
        {"under the panel", [&] { child->transform().SetParent(&panel->transform(), false); }, {130, 420}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(child->rect().size(), c.size) << c.what;
        EXPECT_EQ(child->rect().size(), c.size) << c.what << ", read again";
    }
}

TEST_F(LayoutTest, AnotherScreenKeepsTheLayoutInCanvasUnits) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* corner = MakeRect(&canvas->gameObject(), "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50});
    RectTransform* strip = MakeRect(&canvas->gameObject(), "Strip", {0, 0}, {1, .1f}, {.5f, 0}, {0, 0}, {0, 0});

    // Twice the reference size: everything is twice as large in pixels, the same in canvas units.
    engine.FindModule<Screen>()->SetResolution(2160, 3840, true);
    ExpectRect(corner->ScreenRect(), {1740, 3700, 400, 100}, "corner at 2x");
    ExpectRect(corner->CanvasRect(), {870, 1850, 200, 50}, "corner in canvas units");

    // A taller phone, scaled by its width: the corner stays at the top, the strip at the bottom.
    engine.FindModule<Screen>()->SetResolution(1080, 2340, true);
    ExpectRect(corner->ScreenRect(), {870, 2270, 200, 50}, "corner on a tall screen");
    ExpectRect(strip->ScreenRect(), {0, 0, 1080, 234}, "strip on a tall screen");
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, -20}));
}

TEST_F(LayoutTest, CanvasesAreLaidOverTheSafeAreaAndFollowItWhenTheScreenChanges) {
    engine.application().safeAreaAspect = 1080.0f / 1920.0f;
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* corner = MakeRect(&canvas->gameObject(), "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50});
    RectTransform* strip = MakeRect(&canvas->gameObject(), "Strip", {0, 0}, {1, .1f}, {.5f, 0}, {0, 0}, {0, 0});
    auto* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {1080, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    StepFrames(1);

    // Landscape 1280 x 720: a 405 x 720 column in the middle, 0.375 pixels per canvas unit.
    engine.FindModule<Screen>()->SetResolution(1280, 720, false);
    StepFrames(1);
    EXPECT_EQ(canvas->Size(), (Vector2{1080, 1920}));
    ExpectRect(corner->ScreenRect(), {437 + 405 - 3.75f - 75, 720 - 7.5f - 18.75f, 75, 18.75f}, "corner");
    ExpectRect(strip->ScreenRect(), {437, 0, 405, 72}, "strip");
    ExpectRect(corner->CanvasRect(), {870, 1850, 200, 50}, "corner in canvas units");
    events->Tap({430, 10});  // in the bar left of the column
    EXPECT_EQ(clicks, 0);
    events->Tap({440, 10});
    EXPECT_EQ(clicks, 1);

    // Back to portrait: the layout follows at once.
    engine.FindModule<Screen>()->SetResolution(1080, 1920, false);
    StepFrames(1);
    ExpectRect(strip->ScreenRect(), {0, 0, 1080, 192}, "strip in portrait");
}

TEST_F(LayoutTest, AHiddenPanelIsLaidOutForTheScreenItShowsOn) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 1}, {1, 1}, {.5f, 1}, {0, -40}, {0, 100});
    RectTransform* label = MakeRect(&panel->gameObject(), "Label", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {80, 20});
    panel->gameObject().SetActive(false);
    StepFrames(1);
    engine.FindModule<Screen>()->SetResolution(1080, 2340, true);
    StepFrames(1);
    // Read while hidden: placed for the new screen on the spot.
    ExpectRect(panel->ScreenRect(), {0, 2200, 1080, 100}, "hidden panel");
    panel->gameObject().SetActive(true);
    StepFrames(1);
    ExpectRect(panel->ScreenRect(), {0, 2200, 1080, 100}, "shown panel");
    ExpectRect(label->ScreenRect(), {995, 2205, 80, 20}, "its label");
    EXPECT_EQ(label->transform().position(), (Vector3{1075, 2205, 0})) << "the transform itself is placed";
}

// The frame's layout pass (no queries on the rectangles: only plain transform reads, as the
// renderer makes them) follows every kind of change at the next frame, however long the canvas
// stood still before.
TEST_F(LayoutTest, ThePassLaysOutEachChangeAtTheNextFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect(&canvas->gameObject(), "Panel", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 200});
    RectTransform* badge = MakeRect(&panel->gameObject(), "Badge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    SceneObject* group = scene().CreateObject("Group", &badge->gameObject());  // no rectangle of its own
    RectTransform* dot = MakeRect(group, "Dot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {3, 4}, {2, 2});
    Canvas* other = MakeCanvas("Other", 1);
    SceneObject* otherLabel = &MakeRect(&other->gameObject(), "Label", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {9, 9})->gameObject();
    otherLabel->SetActive(false);
    struct Change {
        const char* what;
        std::function<void()> make;
        Vector3 badge;  // where the badge's pivot is afterwards, in screen pixels
    };
    const Change changes[] = {
        {"none", [] {}, {1070, 190, 0}},
        {"the panel grows", [&] { panel->SetSizeDelta({0, 400}); }, {1070, 390, 0}},
        {"the screen doubles", [&] { engine.FindModule<Screen>()->SetResolution(2160, 3840, true); }, {2140, 780, 0}},
        {"the panel is moved from outside",
         [&] { panel->transform().SetLocalPosition(panel->transform().localPosition() + Vector3{0, 100, 0}); },
         {2140, 980, 0}},
        {"the badge is anchored at the panel's other corner", [&] { badge->SetAnchors({0, 1}, {0, 1}); }, {-20, 980, 0}},
        {"the badge's anchored position is set", [&] { badge->SetAnchoredPosition({30, -10}); }, {60, 980, 0}},
        {"the badge is hidden and shown", [&] {
             badge->gameObject().SetActive(false);
             badge->gameObject().SetActive(true);
         }, {60, 980, 0}},
        {"the canvas keeps one pixel a unit", [&] { canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize); },
         {30, 490, 0}},
        {"the canvas's pixels a unit are set", [&] { canvas->SetScaleFactor(2); }, {60, 980, 0}},
        {"another canvas shows a label as the panel shrinks", [&] {
             otherLabel->SetActive(true);
             panel->SetSizeDelta({0, 300});
         }, {60, 780, 0}},
    };
    for (const Change& c : changes) {
        StepFrames(3);  // a canvas standing still
        c.make();
        StepFrames(1);
        Vector3 at = badge->transform().position();
        EXPECT_NEAR(at.x, c.badge.x, 1e-3) << c.what;
        EXPECT_NEAR(at.y, c.badge.y, 1e-3) << c.what;
        // The dot, below an object without a rectangle, sits at the badge's pivot plus its offset.
        Vector3 dotAt = dot->transform().position();
        EXPECT_NEAR(dotAt.x, at.x + 3 * canvas->PixelsPerUnit(), 1e-3) << c.what;
        EXPECT_NEAR(dotAt.y, at.y + 4 * canvas->PixelsPerUnit(), 1e-3) << c.what;
    }
}

// A canvas hung under another draws and sorts with it; taken out again it is a root canvas over
// the screen at the next frame.
TEST_F(LayoutTest, ACanvasIsARootCanvasWhileNoCanvasIsAboveIt) {
    Canvas* outer = MakeCanvas("Outer", 1);
    Canvas* inner = MakeCanvas("Inner", 5);
    RectTransform* fill = MakeRect(&inner->gameObject(), "Fill", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    StepFrames(1);
    EXPECT_TRUE(inner->isRootCanvas());
    ExpectRect(fill->ScreenRect(), {0, 0, 1080, 1920}, "over the screen");

    // Its own rectangle: a root canvas's covers the screen; a nested one's is laid out in the
    // canvas above it, here 100 units in from either side.
    auto* own = inner->gameObject().AddComponent<RectTransform>();
    own->SetAnchors({0, 0}, {1, 1});
    own->SetSizeDelta({-200, 0});
    StepFrames(1);
    ExpectRect(fill->ScreenRect(), {0, 0, 1080, 1920}, "over the screen with a rectangle of its own");

    inner->transform().SetParent(&outer->transform());
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->EffectiveSortingOrder(), 1);
    StepFrames(1);
    EXPECT_NEAR(fill->ScreenRect().width, 880, 1e-3) << "laid out in the canvas above";
    inner->transform().SetParent(nullptr);
    EXPECT_TRUE(inner->isRootCanvas());
    EXPECT_EQ(inner->EffectiveSortingOrder(), 5);

    // A canvas put on the object above it, rather than a move.
    SceneObject* holder = scene().CreateObject("Holder");
    inner->transform().SetParent(&holder->transform());
    EXPECT_TRUE(inner->isRootCanvas());
    holder->AddComponent<Canvas>();
    EXPECT_FALSE(inner->isRootCanvas());

    inner->transform().SetParent(nullptr);
    StepFrames(1);
    ExpectRect(fill->ScreenRect(), {0, 0, 1080, 1920}, "over the screen again");
}

TEST_F(LayoutTest, MovesOfTheTransformAreReadBackAsTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* a = MakeRect(&canvas->gameObject(), "A", {0, 0}, {0, 0}, {.5f, .5f}, {100, 100}, {10, 10});
    RectTransform* b = MakeRect(&canvas->gameObject(), "B", {1, 1}, {1, 1}, {.5f, .5f}, {-100, -100}, {10, 10});

    // A tween moves the local position; the layout keeps it and reports it.
    a->transform().SetLocalPosition(a->transform().localPosition() + Vector3{0, 150, 0});
    EXPECT_EQ(a->anchoredPosition(), (Vector2{100, 250}));
    ExpectRect(a->ScreenRect(), {95, 245, 10, 10}, "moved");

    // Moving under another parent keeps the world placement.
    a->transform().SetParent(&b->transform(), true);
    ExpectRect(a->ScreenRect(), {95, 245, 10, 10}, "reparented");

    // A world position set directly (a screen point) is where the object ends up.
    a->SetPosition({300, 400, 0});
    ExpectRect(a->ScreenRect(), {295, 395, 10, 10}, "placed at a screen point");
    EXPECT_EQ(a->position(), (Vector3{300, 400, 0}));
}

TEST_F(LayoutTest, EditorDataPlacesByTheAnchoredPositionOrElseByThePosition) {
    test::TempDir dir;
    engine.AddModule<Resources>(dir.str());
    test::WriteFile(dir / "Prefabs/Hud.json", R"({
      "name": "Hud", "components": [{"type": "Canvas", "fields": {"sortingOrder": 3}}, {"type": "GraphicRaycaster"}],
      "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "fields": {
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [-40, 100]}}],
         "children": [{"name": "Icon", "position": [10, -20, 0], "components": [{"type": "RectTransform"}]}]}]})");
    SceneObject* hud = Instantiate(engine, "Prefabs/Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Canvas>()->sortingOrder, 3);
    auto* bar = hud->transform().Find("Bar")->gameObject().GetComponent<RectTransform>();
    ExpectRect(bar->ScreenRect(), {20, 1780, 1040, 100}, "bar from its fields");
    auto* icon = hud->transform().Find("Bar/Icon")->gameObject().GetComponent<RectTransform>();
    ExpectRect(icon->ScreenRect(), {500, 1810, 100, 100}, "icon from its position");

    // A clone at the root keeps the original's world placement.
    SceneObject* clone = Instantiate(icon->gameObject());
    ExpectRect(clone->GetComponent<RectTransform>()->ScreenRect(), {500, 1810, 100, 100}, "clone");
}

TEST_F(LayoutTest, RotatedAndSquashedRectanglesContainTheRightPoints) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect(&canvas->gameObject(), "Bar", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 20});
    EXPECT_TRUE(rt->ContainsScreenPoint({700, 960}));
    rt->transform().SetLocalEulerAngles({0, 0, 90});  // now standing upright
    EXPECT_FALSE(rt->ContainsScreenPoint({700, 960}));
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1100}));
    rt->transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));
}

}  // namespace mf
