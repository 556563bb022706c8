#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "UiTest.hpp"

namespace mf {

// A hit tester that only watches, as the debug menu's tap code does.
class PointerWatcher : public HitTester {
    MF_COMPONENT(PointerWatcher)
public:
    int SortingOrder() const override { return 1000; }
    void Raycast(const PointerEventData& pointer, std::vector<PointerHit>&) override {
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

}  // namespace mf
