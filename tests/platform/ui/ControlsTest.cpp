/*
 * Checks buttons, toggles and sliders through their values and the events they raise. An event
 * calls two kinds of receivers: calls bound by object, component and method name, as editor data
 * stores them, and listeners added at run time. A small counting component serves as the target of
 * the bound calls, and the fixture gives each test a fresh counter and canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"
#include "UiTest.hpp"

namespace mf {

// A component with methods that editor data can bind.
class ClickCounter : public Component {
    MF_COMPONENT(ClickCounter)
public:
    int clicks = 0;
    std::vector<bool> states;
    void Count() { ++clicks; }
    void Record(bool on) { states.push_back(on); }
    // The names given here are what a bound call looks up, so they must match the strings the
    // tests put into the persistent calls.
    static void Methods(MethodTable<ClickCounter>& m) {
        m.Add("Count", &ClickCounter::Count);
        m.Add("Record", &ClickCounter::Record);
    }
};
MF_REGISTER_COMPONENT(ClickCounter)

class ControlsTest : public test::UiTest {
protected:
    ClickCounter* counter = scene().CreateObject("Counter")->AddComponent<ClickCounter>();
    Canvas* canvas = MakeCanvas("Canvas");
};

TEST_F(ControlsTest, RemovingAllListenersKeepsTheEditorBoundCalls) {
    Button* button = MakeButton(&canvas->gameObject(), "Button", {0, 0}, {100, 100});
    // The target is stored as an object and two names instead of a function, so this call survives
    // the removal of run-time listeners.
    button->onClick.persistentCalls.push_back({&counter->gameObject(), "ClickCounter", "Count", {}, false});
    int runtime = 0;
    button->onClick.AddListener([&] { ++runtime; });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(runtime, 1);

    button->onClick.RemoveAllListeners();
    button->Press();
    EXPECT_EQ(counter->clicks, 2) << "the editor-bound call stays";
    EXPECT_EQ(runtime, 1) << "the run-time listener is gone";

    // A press is refused both for a button that is not interactable and for one whose object is
    // inactive. The flag is set back first so that the second refusal has one cause.
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    button->gameObject().SetActive(false);
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(ControlsTest, ToggleRaisesItsEventOnlyForChangesMadeWithNotice) {
    RectTransform* rt = MakeRect(&canvas->gameObject(), "Toggle", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    rt->gameObject().AddComponent<Image>();
    auto* check = scene().CreateObject("Check", &rt->gameObject())->AddComponent<Image>();
    auto* toggle = rt->gameObject().AddComponent<Toggle>();
    toggle->graphic = check;
    // The last field is true here, and Record is called with the event's own value; the Count call
    // above has false and takes no argument.
    toggle->onValueChanged.persistentCalls.push_back({&counter->gameObject(), "ClickCounter", "Record", {}, true});
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(heard.empty());

    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOn(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(EventSystem::Click(toggle->gameObject()));
    EXPECT_FALSE(toggle->isOn());
    // Four changes were asked for, but two are heard: the silent one and the one to the same state
    // raise nothing. The click flips the toggle from on to off.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(counter->states, (std::vector<bool>{true, false})) << "the editor call receives the new state";
}

TEST_F(ControlsTest, SliderValuesAreClampedIntoTheRange) {
    auto* slider = MakeRect(&canvas->gameObject(), "Slider", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 40})
                       ->gameObject()
                       .AddComponent<Slider>();
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities clamp to the ends like other values out of range, and whole numbers round, so 2.6
    // becomes 3. In the backwards range 1..0 a value of 2 ends at 1, the larger bound, and an
    // empty range gives its single value.
    const Case cases[] = {
        {0, 1, false, 0.5f, 0.5f},  {0, 1, false, -0.2f, 0},    {0, 1, false, 1.7f, 1},
        {0, 1, false, inf, 1},      {0, 1, false, -inf, 0},     {-5, 5, false, 3, 3},
        {0, 10, true, 2.6f, 3},     {0, 10, true, 11, 10},      {1, 0, false, 2, 1},  // a range given backwards
        {2, 2, false, 7, 2},
    };
    for (const Case& c : cases) {
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
    }

    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetWholeNumbers(false);
    // Set before the listener is added, so that the list below holds events from the later calls
    // alone.
    slider->SetValue(0.25f);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 0.25f) << "a value that is not a number changes nothing";
    slider->SetValueWithoutNotify(0.5f);
    // Lowering the maximum pulls 0.5 down to 0.4 and raises the one expected event; the silent set
    // before it adds none.
    slider->SetMaxValue(0.4f);  // the value is clamped again, with notice
    slider->SetValue(0.4f);     // no change
    EXPECT_EQ(heard, (std::vector<float>{0.4f}));
}

TEST_F(ControlsTest, SliderFillShowsTheValue) {
    RectTransform* bar = MakeRect(&canvas->gameObject(), "Bar", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 40});
    RectTransform* fill = MakeRect(&bar->gameObject(), "Fill", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* slider = bar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->SetValue(0.3f);
    Rect r = fill->ScreenRect();
    EXPECT_NEAR(r.x, 100, 1e-3);
    // The bar is 500 wide and starts at 100, so 0.3 of it fills 150 from the left edge.
    EXPECT_NEAR(r.width, 150, 1e-3);
    slider->direction = SliderDirection::RightToLeft;
    slider->SetValue(0.5f);
    r = fill->ScreenRect();
    // Filled from the right, the bar ends at 600 and half of it is 250, so the fill starts at 600
    // - 250 = 350.
    EXPECT_NEAR(r.x, 350, 1e-3);
    EXPECT_NEAR(r.width, 250, 1e-3);
}

}  // namespace mf
