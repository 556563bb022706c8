/*
 * Turns tween progress into an eased fraction, one closed formula per curve. EaseValue picks the
 * formula; bounce and elastic have helpers, and most in-out curves are built by InOut from an in
 * half and an out half. Nothing is stored, and t is not clamped in general, so callers keep it
 * within 0 to 1.
 */
#include "platform/tween/Ease.hpp"

#include <cmath>

#include "platform/core/Mathf.hpp"

namespace mf {

namespace {

constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;
constexpr float TWO_PI = 2.0f * PI;

// Four arcs of the same parabola, each shifted so that neighbours meet at 1, with low points at
// 0.75, 0.9375 and 0.984375 after the first. For t = 0.5 the second arc applies: t becomes about
// -0.04545, and the result is 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The out curve turned around in both time and value: at 0.5 it gives 1 - 0.765625 = 0.234375.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

float InElastic(float t, float p) {
    // The formula does not reach 0 by itself: at t = 0 the wave still has a height of 2^-10, so
    // the ends are returned exactly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A quarter-period shift puts the sine at -1 when t reaches 1, which the leading minus turns
    // into 1.
    float s = p / 4.0f;
    t -= 1.0f;
    return -(std::exp2(10.0f * t) * std::sin((t - s) * TWO_PI / p));
}

float OutElastic(float t, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = p / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
}

// The in-out curves run the in curve over the first half and the out curve over the second.
template <class In, class Out>
float InOut(float t, In in, Out out) {
    // For InOutQuad, t = 0.25 gives 0.5 * in(0.5) = 0.125 and t = 0.75 gives 0.5 * out(0.5) + 0.5
    // = 0.875. The halves join at 0.5 only if in(1) is 1 and out(0) is 0.
    return t < 0.5f ? 0.5f * in(2.0f * t) : 0.5f * out(2.0f * t - 1.0f) + 0.5f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::OutSine: return std::sin(t * PI * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(PI * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: return InOut(t, [](float x) { return x * x; }, [](float x) { return -x * (x - 2.0f); });
        case Ease::InCubic: return t * t * t;
        // Shifting t to the range -1 to 0 keeps the cube negative, hence the + 1. Even powers lose
        // the sign, so OutQuart subtracts from 1 instead.
        case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
        case Ease::InOutCubic:
            return InOut(t, [](float x) { return x * x * x; }, [](float x) { x -= 1.0f; return x * x * x + 1.0f; });
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: t -= 1.0f; return 1.0f - t * t * t * t;
        case Ease::InOutQuart:
            return InOut(t, [](float x) { return x * x * x * x; }, [](float x) { x -= 1.0f; return 1.0f - x * x * x * x; });
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            return InOut(t, [](float x) { return x * x * x * x * x; },
                         [](float x) { x -= 1.0f; return x * x * x * x * x + 1.0f; });
        // 2^-10 is about 0.001, not 0, so the start is returned exactly; OutExpo does the same at
        // its end.
        case Ease::InExpo: return t <= 0 ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1 ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return InOut(t, [](float x) { return std::exp2(10.0f * (x - 1.0f)); },
                         [](float x) { return 1.0f - std::exp2(-10.0f * x); });
        // The max keeps a t slightly above 1 from giving sqrt a negative number, which would yield
        // NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: t -= 1.0f; return std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::InOutCirc:
            return InOut(t, [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); },
                         [](float x) { x -= 1.0f; return std::sqrt(std::max(0.0f, 1.0f - x * x)); });
        // Negative early on, which is the pull back: at t = 0.5 it is 0.25 * (1.35079 - 1.70158),
        // about -0.088. OutBack mirrors this, reaching about 1.088 there.
        case Ease::InBack: return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::OutBack: t -= 1.0f; return t * t * ((BACK + 1.0f) * t + BACK) + 1.0f;
        case Ease::InOutBack:
            return InOut(t, [](float x) { return x * x * ((BACK_IN_OUT + 1.0f) * x - BACK_IN_OUT); },
                         [](float x) { x -= 1.0f; return x * x * ((BACK_IN_OUT + 1.0f) * x + BACK_IN_OUT) + 1.0f; });
        case Ease::InElastic: return InElastic(t, ELASTIC_PERIOD);
        case Ease::OutElastic: return OutElastic(t, ELASTIC_PERIOD);
        case Ease::InOutElastic:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return InOut(t, [](float x) { return InElastic(x, ELASTIC_PERIOD_IN_OUT); },
                         [](float x) { return OutElastic(x, ELASTIC_PERIOD_IN_OUT); });
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(t, InBounce, OutBounce);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace mf
