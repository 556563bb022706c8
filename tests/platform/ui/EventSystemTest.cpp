/*
 * Checks which object a tap reaches and what the pointer events then do. A pointer position goes
 * to the hit testers, the topmost hit is passed to an object that can receive it, and a click
 * follows if press and release agree. The same query can be made as a look that sends no event,
 * and the tap check builds its verdicts on that. Buttons here report clicks into a list of names,
 * so both the target and the order of clicks can be compared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/Text.hpp"
#include "UiTest.hpp"

namespace mf {

// A hit tester that only watches, as the debug menu's tap code does.
class PointerWatcher : public HitTester {
    MF_COMPONENT(PointerWatcher)
public:
    // Higher than the canvas orders used in these tests, so the watcher is in front of the buttons
    // and would block them if it took hits.
    int SortingOrder() const override { return 1000; }
    // The list of hits is left untouched, which is what lets the tap go on to the objects below.
    void Raycast(const PointerEventData& pointer, std::vector<PointerHit>&) override {
        if (pointer.probe) return;  // as every watcher must: a look is no pointer
        seen.push_back(pointer.pressed && pointer.eligibleForClick);
    }
    std::vector<bool> seen;
};
MF_REGISTER_COMPONENT(PointerWatcher)

class EventSystemTest : public test::UiTest {
protected:
    // Counts the clicks of a button by name.
    void Watch(Button* b) {
        // The name is copied into the listener, so the click is recorded without touching the
        // button again.
        b->onClick.AddListener([this, name = b->gameObject().name()] { clicked.push_back(name); });
    }
    std::vector<std::string> clicked;
};

TEST_F(EventSystemTest, TheTopmostGraphicTakesTheTapAcrossCanvasesInSortingOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    // Under covers 0 to 500 on both axes and Over covers 100 to 600, so (200, 200) lies in both
    // and (50, 50) in Under alone.
    Button* under = MakeButton(&low->gameObject(), "Under", {0, 0}, {500, 500});
    Button* over = MakeButton(&high->gameObject(), "Over", {100, 100}, {500, 500});
    Watch(under);
    Watch(over);

    events->Tap({200, 200});  // both contain it: the higher sorting order wins
    events->Tap({50, 50});    // only the lower one
    high->sortingOrder = -1;
    events->Tap({200, 200});
    high->sortingOrder = 0;   // equal orders: the canvas later in the hierarchy is on top
    events->Tap({200, 200});
    EXPECT_EQ(clicked, (std::vector<std::string>{"Over", "Under", "Under", "Over"}));

    // Within one canvas the later sibling is on top; a graphic that does not receive hits, or is
    // switched off, lets the tap through.
    clicked.clear();
    Button* cover = MakeButton(&low->gameObject(), "Cover", {0, 0}, {300, 300});
    Watch(cover);
    // With the upper canvas off, Over cannot take these taps, and what is left is the order of the
    // two siblings on the lower canvas.
    high->gameObject().SetActive(false);
    events->Tap({200, 200});
    cover->GetComponent<Image>()->raycastTarget = false;
    events->Tap({200, 200});
    cover->GetComponent<Image>()->raycastTarget = true;
    // The hit flag is on again here, so the disabled image is the one reason for the tap to pass
    // through.
    cover->GetComponent<Image>()->SetEnabled(false);
    events->Tap({200, 200});
    EXPECT_EQ(clicked, (std::vector<std::string>{"Cover", "Under", "Under"}));
}

TEST_F(EventSystemTest, AWatchingHitTesterSeesEveryQueryAndTakesNothing) {
    Canvas* canvas = MakeCanvas("Canvas");
    Watch(MakeButton(&canvas->gameObject(), "Button", {0, 0}, {500, 500}));
    auto* watcher = scene().CreateObject("Watcher")->AddComponent<PointerWatcher>();

    events->Tap({100, 100});
    EXPECT_EQ(clicked, (std::vector<std::string>{"Button"})) << "the button under the watcher still gets the tap";
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false})) << "one query pressed, one released";

    watcher->seen.clear();
    events->Tap({900, 1800});  // over nothing: still asked
    events->PointerDown({900, 1800});
    // Seven queries in all: press and release of the tap, the second press, one for each of the
    // three held frames, and the last release. Held frames are recorded as pressed, so they read
    // true.
    StepFrames(3);  // held: looked at once a frame
    events->PointerUp();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false, true, true, true, true, false}));

    watcher->SetEnabled(false);
    events->Tap({100, 100});
    // The count still includes the seven entries from above, so an unchanged size means that no
    // query arrived.
    EXPECT_EQ(watcher->seen.size(), 7u) << "a disabled tester is not asked";
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverWhatWasPressed) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(&canvas->gameObject(), "A", {0, 0}, {200, 200});
    Button* b = MakeButton(&canvas->gameObject(), "B", {300, 0}, {200, 200});
    Watch(a);
    Watch(b);
    // A label inside a button hands the tap to the button.
    RectTransform* label = MakeRect(&a->gameObject(), "Label", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    label->gameObject().AddComponent<Text>()->text = "Next";

    events->PointerDown({100, 100});
    // The release is over another button than the press, so neither A nor B gets a click.
    events->PointerUp({400, 100});  // slid off onto B
    events->PointerDown({400, 100});
    events->PointerMove({450, 150});
    events->PointerUp();            // released where it is, still on B
    events->Tap({100, 100});        // on the label
    EXPECT_EQ(clicked, (std::vector<std::string>{"B", "A"}));
    // Three presses were made, but the one that slid off is no click, and the count ends at 2.
    EXPECT_EQ(events->pointer().clickCount, 2);
}

TEST_F(EventSystemTest, QueuedInputArrivesAtTheStartOfTheNextFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {200, 200});
    // Zero stands for no click so far; the frames counted after two steps are past it, so a real
    // click cannot be mistaken for it.
    long long clickFrame = 0;
    button->onClick.AddListener([&] { clickFrame = engine.time().frameCount; });
    StepFrames(2);
    events->QueuePointerDown({50, 50});
    events->QueuePointerUp({50, 50});
    EXPECT_EQ(clickFrame, 0);
    StepFrames(1);
    // Two frames have already run, so the queued press and release are handled together in the
    // third, and one frame is enough for a full click.
    EXPECT_EQ(clickFrame, 3);
}

TEST_F(EventSystemTest, ATapCheckSaysWhetherAFingerCanWorkAnObjectAndWhatTakesTheTapInstead) {
    Canvas* canvas = MakeCanvas("Canvas");
    Canvas* top = MakeCanvas("Top", 5);
    SceneObject& root = canvas->gameObject();
    Button* plain = MakeButton(&root, "Plain", {0, 0}, {200, 200});
    Button* covered = MakeButton(&root, "Covered", {300, 0}, {200, 200});
    // The sheet spans x 250 to 650 and y 0 to 400 on the canvas in front. It hides all of Covered,
    // whose centre is (400, 100), and leaves Plain, which ends at x = 200, free.
    MakeRect(&top->gameObject(), "Sheet", {0, 0}, {0, 0}, {0, 0}, {250, 0}, {400, 400})
        ->gameObject().AddComponent<Image>();
    // At y -300 to -100 the button lies wholly outside the screen, so there is no point on it to
    // tap.
    Button* off = MakeButton(&root, "Off", {0, -300}, {200, 200});
    Button* dull = MakeButton(&root, "Dull", {0, 600}, {200, 200});
    dull->interactable = false;
    Button* hidden = MakeButton(&root, "Hidden", {0, 900}, {200, 200});
    hidden->gameObject().SetActive(false);
    Button* bare = MakeButton(&root, "Bare", {0, 1200}, {200, 200});
    bare->GetComponent<Image>()->raycastTarget = false;  // nothing of it receives hits
    // The label of a button is part of it: checking the label checks the button.
    SceneObject& label = MakeRect(&plain->gameObject(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    label.AddComponent<Text>();

    using V = TapCheck::Verdict;
    // The taker and the verdict are separate answers. Dull is hit by its own tap but cannot act on
    // it, while Bare counts as covered although nothing is in front: a tap at its centre does not
    // reach it.
    struct Case {
        SceneObject* object;
        V verdict;
        const char* taker;  // path of what a tap at its centre hits; "" for nothing
    } cases[] = {
        {&plain->gameObject(), V::Tappable, "Canvas/Plain/Label"},
        {&label, V::Tappable, "Canvas/Plain/Label"},
        {&covered->gameObject(), V::Covered, "Top/Sheet"},
        {&off->gameObject(), V::OffScreen, ""},
        {&dull->gameObject(), V::NotInteractable, "Canvas/Dull"},
        {&hidden->gameObject(), V::Inactive, ""},
        {&bare->gameObject(), V::Covered, ""},
        {scene().Find("Top/Sheet"), V::NoReceiver, ""},
    };
    for (const Case& c : cases) {
        // The last row looks its object up by path, and a failed lookup must stop the test before
        // the pointer is dereferenced.
        ASSERT_NE(c.object, nullptr);
        TapCheck check = TapCheck::Of(engine, *events, *c.object);
        EXPECT_EQ(check.verdict, c.verdict) << c.object->Path() << " " << check.Describe();
        EXPECT_EQ(check.taker ? check.taker->Path() : std::string(), c.taker) << c.object->Path();
    }
    EXPECT_EQ(TapCheck::Of(engine, *events, covered->gameObject()).Describe(), "is covered: a tap at (400, 100) reaches Top/Sheet");
    EXPECT_EQ(TapCheck::Of(engine, *events, bare->gameObject()).Describe(), "is covered: a tap at (100, 1300) reaches nothing");

    // What the check says agrees with what a real tap at its point does.
    Watch(plain);
    Watch(covered);
    // The point comes from the check itself, so a verdict and the real tap are compared at the
    // same place. Covered is tapped too and must stay silent, because the sheet takes it.
    events->Tap(TapCheck::Of(engine, *events, plain->gameObject()).point);
    events->Tap(TapCheck::Of(engine, *events, covered->gameObject()).point);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Plain"}));

    // The label is not listed beside its button, although a check of the label alone says it is
    // tappable; the list names the objects that receive the click.
    EXPECT_EQ(TapCheck::TappablePaths(engine, *events), (std::vector<std::string>{"Canvas/Plain"}));
    // With the sheet gone Covered becomes tappable. The others stay out: off the screen, not
    // interactable, inactive or without a graphic that receives hits.
    top->gameObject().SetActive(false);
    EXPECT_EQ(TapCheck::TappablePaths(engine, *events), (std::vector<std::string>{"Canvas/Plain", "Canvas/Covered"}));
}

TEST_F(EventSystemTest, WhatATapReachesFollowsEveryChangeBetweenTwoLooks) {
    // A button under a sheet on the same canvas, and a second canvas nested in the first. Each
    // case looks once (so that whatever the hit test keeps is fresh), makes one change, and looks
    // again at the same point: the answer must follow the change.
    Canvas* canvas = MakeCanvas("Canvas");
    SceneObject& root = canvas->gameObject();
    Button* button = MakeButton(&root, "Button", {0, 0}, {400, 400});
    // The holder has no graphic and so takes no taps itself; it exists to be moved, scaled and
    // switched off with everything under it.
    SceneObject& holder = MakeRect(&root, "Holder", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920})->gameObject();
    RectTransform* sheet = MakeRect(&holder, "Sheet", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300});
    Image* sheetImage = sheet->gameObject().AddComponent<Image>();
    Canvas* inner = MakeCanvas("Inner", 0, &holder);
    RectTransform* innerRect = inner->gameObject().AddComponent<RectTransform>();
    // Stretched over the holder with no extra size, so that sheets on the nested canvas share the
    // coordinates of those on the holder.
    innerRect->SetAnchors({0, 0}, {1, 1});
    innerRect->SetSizeDelta({0, 0});
    innerRect->SetAnchoredPosition({0, 0});
    RectTransform* innerSheet = MakeRect(&inner->gameObject(), "InnerSheet", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300});
    // Hidden before the first look, because it would lie on top of the other sheet and spoil the
    // early rows.
    innerSheet->gameObject().SetActive(false);
    innerSheet->gameObject().AddComponent<Image>();
    auto* innerTester = inner->GetComponent<GraphicRaycaster>();
    // Inside the button (0 to 400) and both sheets (0 to 300), so which one answers depends on
    // order and state. The rows move or shrink a sheet far enough to leave this point.
    const Vector2 point{100, 100};
    auto top = [&] {
        SceneObject* o = events->WhatTakesTap(point).top.Get();
        return o ? o->Path() : std::string("nothing");
    };

    // The rows run in order on one scene, and each starts from what the last one left: its before
    // value is the after value of the row above. Inserting, dropping or moving a row therefore
    // changes the meaning of those that follow.
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* before;
        const char* after;
    } cases[] = {
        {"the sheet moves off", [&] { sheet->SetAnchoredPosition({500, 500}); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"the sheet moves back", [&] { sheet->SetAnchoredPosition({0, 0}); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"its parent moves", [&] { holder.transform().SetLocalPosition({600, 600, 0}); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"its parent moves back", [&] { holder.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0}); }, "Canvas/Button",
         "Canvas/Holder/Sheet"},
        {"it shrinks", [&] { sheet->SetSizeDelta({50, 50}); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"its pivot moves", [&] {
             // The size goes back to 300 in the same step, so the pivot alone keeps the point
             // free: with 0.9 the sheet spans -270 to 30, and 100 is outside. That is why both
             // looks expect the button.
             sheet->SetSizeDelta({300, 300});
             sheet->SetPivot({0.9f, 0.9f});
         }, "Canvas/Button", "Canvas/Button"},
        {"its pivot comes back", [&] { sheet->SetPivot({0, 0}); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"it is scaled down", [&] { holder.transform().SetLocalScale({0.1f, 0.1f, 1}); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"scaled back", [&] { holder.transform().SetLocalScale({1, 1, 1}); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"it stops receiving hits", [&] { sheetImage->raycastTarget = false; }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"and receives them again", [&] { sheetImage->raycastTarget = true; }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"its image is switched off", [&] { sheetImage->SetEnabled(false); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"and on", [&] { sheetImage->SetEnabled(true); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"the button goes on top", [&] { button->transform().SetAsLastSibling(); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"the button goes under", [&] { button->transform().SetAsFirstSibling(); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"the sheet is put on the button", [&] { sheet->transform().SetParent(&button->transform(), false); },
         "Canvas/Holder/Sheet", "Canvas/Button/Sheet"},
        {"and back, under the nested canvas", [&] {
             // The false argument keeps the local position instead of the place on screen, so the
             // sheet returns to the holder's corner.
             sheet->transform().SetParent(&holder.transform(), false);
             // Put first among its siblings so that the nested canvas is drawn after it; a later
             // row expects the inner sheet to be on top of this one.
             sheet->transform().SetAsFirstSibling();
         }, "Canvas/Button/Sheet",
         "Canvas/Holder/Sheet"},
        {"the holder is deactivated", [&] { holder.SetActive(false); }, "Canvas/Holder/Sheet", "Canvas/Button"},
        {"and activated", [&] { holder.SetActive(true); }, "Canvas/Button", "Canvas/Holder/Sheet"},
        {"a sheet shows on the nested canvas", [&] { innerSheet->gameObject().SetActive(true); }, "Canvas/Holder/Sheet",
         "Canvas/Holder/Inner/InnerSheet"},
        {"the nested canvas's own tester goes off: the outer one tests it", [&] { innerTester->SetEnabled(false); },
         "Canvas/Holder/Inner/InnerSheet", "Canvas/Holder/Inner/InnerSheet"},
        {"its sheet moves while the outer tester tests it", [&] { innerSheet->SetAnchoredPosition({500, 500}); },
         "Canvas/Holder/Inner/InnerSheet", "Canvas/Holder/Sheet"},
        {"the nested tester back on, the sheet back", [&] {
             innerTester->SetEnabled(true);
             innerSheet->SetAnchoredPosition({0, 0});
         }, "Canvas/Holder/Sheet", "Canvas/Holder/Inner/InnerSheet"},
        {"the holder shrinks while the nested canvas tests itself, then the outer tester takes over", [&] {
             // The holder is scaled while the outer tester leaves the nested canvas to its own
             // tester. When the outer one takes over, it must use the new scale for that part as
             // well: the inner sheet is then 30 wide and misses the point, so the button answers.
             // A position kept from before the change would still report the sheet.
             holder.transform().SetLocalScale({0.1f, 0.1f, 1});
             (void)top();  // the outer tester sees the holder shrink, and skips the nested canvas
             innerTester->SetEnabled(false);
         }, "Canvas/Holder/Inner/InnerSheet", "Canvas/Button"},
        {"the holder grows back", [&] { holder.transform().SetLocalScale({1, 1, 1}); },
         "Canvas/Button", "Canvas/Holder/Inner/InnerSheet"},
        {"the nested sheet hides", [&] { innerSheet->gameObject().SetActive(false); }, "Canvas/Holder/Inner/InnerSheet",
         "Canvas/Holder/Sheet"},
        {"the screen narrows: the canvas scales", [&] {
             // Halving the screen halves the canvas scale, so the 300 wide sheet covers 150 on
             // screen and still holds the point. In the next row 150 becomes 75 and misses it,
             // while the button, now 200 wide, does not.
             engine.application().screenWidth = 540;
             engine.application().screenHeight = 960;
         }, "Canvas/Holder/Sheet", "Canvas/Holder/Sheet"},
        {"the sheet, half as large on screen, no longer covers the point", [&] { sheet->SetSizeDelta({150, 150}); },
         "Canvas/Holder/Sheet", "Canvas/Button"},
    };
    for (const Case& c : cases) {
        // This look is part of the test and not just a check of the setup: it fills whatever the
        // hit test keeps, so that the change below has something stale to expose.
        EXPECT_EQ(top(), c.before) << "before: " << c.change;
        c.apply();
        EXPECT_EQ(top(), c.after) << "after: " << c.change;
    }
}

TEST_F(EventSystemTest, LookingAtWhatTakesATapSendsNothingAndWatchersIgnoreIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {500, 500});
    Watch(button);
    auto* watcher = scene().CreateObject("Watcher")->AddComponent<PointerWatcher>();

    events->PointerDown({100, 100});
    // Made while the finger is down, because a look that touched the pointer's state would cancel
    // or redirect the held press.
    TapTarget target = events->WhatTakesTap({100, 100});
    events->PointerUp();
    EXPECT_EQ(target.top.Get(), &button->gameObject());
    // The image that is hit and the button that acts on it are on the same object, so both answers
    // agree here; for a label inside a button they would differ.
    EXPECT_EQ(target.receiver.Get(), &button->gameObject());
    EXPECT_EQ(events->WhatTakesTap({900, 1800}).top.Get(), nullptr);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Button"})) << "the held press still clicks; the look sent nothing";
    // The two entries come from the press and the release. Two looks were made as well, and
    // neither shows up, since the watcher returns early for a probe.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false})) << "a look is marked, so watchers can ignore it";
}

}  // namespace mf
