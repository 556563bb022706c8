#include "diagnostics/LoadingLogo.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/ui/RectTransform.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(LoadingLogo)

void LoadingLogo::Init(int steps) {
    stepCount = std::max(1, steps);
    step = 0;
    if (auto* gauge = gaugeTransform.Get()) gauge->SetSizeDelta({0, gauge->sizeDelta().y});
}

float LoadingLogo::Progress() const {
    if (stepCount <= 0) return 0;  // idle until Init
    return std::clamp(static_cast<float>(step) / static_cast<float>(stepCount), 0.0f, 1.0f);
}

void LoadingLogo::Update() {
    auto* gauge = gaugeTransform.Get();
    if (!gauge) return;
    float target = Progress() * gaugeLength;
    mf::Vector2 size = gauge->sizeDelta();
    // Limited to the whole gap, so that a long frame or a high speed lands on the target
    // instead of overshooting it.
    float step = std::min(time().deltaTime * speed, 1.0f);
    gauge->SetSizeDelta({size.x + (target - size.x) * step, size.y});
}

}  // namespace Orbel
