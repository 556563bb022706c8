#pragma once
// A bar that shows a value between minValue and maxValue (a progress bar of the play screen).
// Every value it takes is clamped into the range (rounded too, with wholeNumbers), and a change
// of the range clamps the value again. A change raises onValueChanged with the new value;
// SetValueWithoutNotify changes it silently. The optional fill and handle rectangles are
// re-anchored to show the value along the direction.
#include "platform/assets/EnumNames.hpp"
#include "platform/assets/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"

namespace mf {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<SliderDirection, const char*> values[] = {
        {SliderDirection::LeftToRight, "LeftToRight"},
        {SliderDirection::RightToLeft, "RightToLeft"},
        {SliderDirection::BottomToTop, "BottomToTop"},
        {SliderDirection::TopToBottom, "TopToBottom"}};
};

class Slider : public Selectable {
    MF_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    EventOf<float> onValueChanged;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue_);
        v("maxValue", maxValue_);
        v("wholeNumbers", wholeNumbers_);
        v("value", value_);
        v("onValueChanged", onValueChanged);
    }

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return Clamped(value_); }
    // Where the value lies in the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;

    // A value that is not a number leaves the slider as it is.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    void OnEnable() override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    // Takes `v` (clamped) and tells the listeners if the shown value moved from `before`.
    void Settle(float v, float before, bool notify);
    void ShowValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace mf
