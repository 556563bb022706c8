/*
 * Keeps a slider's value inside its range and places the fill and handle to match. The value
 * setters go through Set, while the range and rounding setters note the old value first; both end
 * in Settle, which clamps, re-anchors and then notifies. Listeners therefore run when the new
 * value is already stored and shown.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Slider)

float Slider::Clamped(float v) const {
    // A range given backwards still means the values between its two ends.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return InverseLerp(minValue_, maxValue_, value());
}

void Slider::Set(float v, bool notify) { Settle(v, value(), notify); }

void Slider::Settle(float v, float before, bool notify) {
    if (std::isnan(v)) return;
    value_ = Clamped(v);
    ShowValue();
    // Compares the clamped result, not the request: at 1 in a range of 0 to 1, setting 5 stays at
    // 1 and raises nothing.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue_, maxValue_, Clamp01(t))); }

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    // Must be read before the bound changes, because value() clamps against the current range.
    // With value 5 and a new minimum of 7, reading it afterwards would give 7 and the move from 5
    // would go unreported.
    float before = value();
    minValue_ = v;
    Settle(value_, before, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    float before = value();
    maxValue_ = v;
    Settle(value_, before, true);
}

void Slider::SetWholeNumbers(bool on) {
    float before = value();
    wholeNumbers_ = on;
    Settle(value_, before, true);
}

// Corrects the stored value without raising onValueChanged.
void Slider::OnEnable() {
    // Editor data may hold a value outside its range.
    value_ = Clamped(value_);
    ShowValue();
}

void Slider::ShowValue() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Replaces the coordinate on the slider's axis and keeps the one across it.
    auto along = [&](Vector2 v, float a) { return vertical ? Vector2{v.x, a} : Vector2{a, v.y}; };
    // Anchors already where the value puts them are left alone: a bar that did not move costs
    // no layout.
    auto place = [](RectTransform& rect, Vector2 min, Vector2 max) {
        if (rect.anchorMin() != min || rect.anchorMax() != max) rect.SetAnchors(min, max);
    };
    // A reversed fill grows from the far end: t = 0.25 spans 0.75 to 1.
    if (RectTransform* fill = fillRect.Get())
        place(*fill, along({0, 0}, reverse ? 1 - t : 0), along({1, 1}, reverse ? 1 : t));
    if (RectTransform* handle = handleRect.Get()) {
        float a = reverse ? 1 - t : t;
        place(*handle, along({0, 0}, a), along({1, 1}, a));
    }
}

}  // namespace mf
