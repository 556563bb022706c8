#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/Text.hpp"
#include "UiTest.hpp"

namespace mf {

// A hit tester that only watches, as the debug menu's tap code does.
class PointerWatcher : public HitTester {
    MF_COMPONENT(PointerWatcher)
public:
    int SortingOrder() const override { return 1000; }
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
        b->onClick.AddListener([this, name = b->gameObject().name()] { clicked.push_back(name); });
    }
    std::vector<std::string> clicked;
};

TEST_F(EventSystemTest, TheTopmostGraphicTakesTheTapAcrossCanvasesInSortingOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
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
    high->gameObject().SetActive(false);
    events->Tap({200, 200});
    cover->GetComponent<Image>()->raycastTarget = false;
    events->Tap({200, 200});
    cover->GetComponent<Image>()->raycastTarget = true;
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
    StepFrames(3);  // held: looked at once a frame
    events->PointerUp();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false, true, true, true, true, false}));

    watcher->SetEnabled(false);
    events->Tap({100, 100});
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
    events->PointerUp({400, 100});  // slid off onto B
    events->PointerDown({400, 100});
    events->PointerMove({450, 150});
    events->PointerUp();            // released where it is, still on B
    events->Tap({100, 100});        // on the label
    EXPECT_EQ(clicked, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(events->pointer().clickCount, 2);
}

TEST_F(EventSystemTest, QueuedInputArrivesAtTheStartOfTheNextFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {200, 200});
    long long clickFrame = 0;
    button->onClick.AddListener([&] { clickFrame = engine.time().frameCount; });
    StepFrames(2);
    events->QueuePointerDown({50, 50});
    events->QueuePointerUp({50, 50});
    EXPECT_EQ(clickFrame, 0);
    StepFrames(1);
    EXPECT_EQ(clickFrame, 3);
}

TEST_F(EventSystemTest, ATapCheckSaysWhetherAFingerCanWorkAnObjectAndWhatTakesTheTapInstead) {
    Canvas* canvas = MakeCanvas("Canvas");
    Canvas* top = MakeCanvas("Top", 5);
    SceneObject& root = canvas->gameObject();
    Button* plain = MakeButton(&root, "Plain", {0, 0}, {200, 200});
    Button* covered = MakeButton(&root, "Covered", {300, 0}, {200, 200});
    MakeRect(&top->gameObject(), "Sheet", {0, 0}, {0, 0}, {0, 0}, {250, 0}, {400, 400})
        ->gameObject().AddComponent<Image>();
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
    events->Tap(TapCheck::Of(engine, *events, plain->gameObject()).point);
    events->Tap(TapCheck::Of(engine, *events, covered->gameObject()).point);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Plain"}));

    EXPECT_EQ(TapCheck::TappablePaths(engine, *events), (std::vector<std::string>{"Canvas/Plain"}));
    top->gameObject().SetActive(false);
    EXPECT_EQ(TapCheck::TappablePaths(engine, *events), (std::vector<std::string>{"Canvas/Plain", "Canvas/Covered"}));
}

TEST_F(EventSystemTest, LookingAtWhatTakesATapSendsNothingAndWatchersIgnoreIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {500, 500});
    Watch(button);
    auto* watcher = scene().CreateObject("Watcher")->AddComponent<PointerWatcher>();

    events->PointerDown({100, 100});
    TapTarget target = events->WhatTakesTap({100, 100});
    events->PointerUp();
    EXPECT_EQ(target.top.Get(), &button->gameObject());
    EXPECT_EQ(target.receiver.Get(), &button->gameObject());
    EXPECT_EQ(events->WhatTakesTap({900, 1800}).top.Get(), nullptr);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Button"})) << "the held press still clicks; the look sent nothing";
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false})) << "a look is marked, so watchers can ignore it";
}

}  // namespace mf
