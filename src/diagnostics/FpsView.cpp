#include "diagnostics/FpsView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/StdCompat.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Text.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(FpsView)

namespace {

double Lerp(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }

}  // namespace

void FpsView::Show() {
    if (text) text->SetEnabled(true);
}

void FpsView::Hide() {
    if (text) text->SetEnabled(false);
}

void FpsView::Update() { AddFrame(time().unscaledDeltaTime); }

void FpsView::AddFrame(float dt) {
    _frameTime = static_cast<float>(Lerp(_frameTime, dt, interpolation));
    // On a steady clock every frame takes as long as the last: its power is worked out once
    // (told apart by their bits, so that a zero of either sign keeps its own power).
    if (mf::compat::FloatBits(dt) != mf::compat::FloatBits(poweredDt_) ||
        mf::compat::FloatBits(spikePower) != mf::compat::FloatBits(poweredBy_)) {
        poweredDt_ = dt;
        poweredBy_ = spikePower;
        powered_ = std::pow(double(dt), double(spikePower));
    }
    _frameTimePowered = static_cast<float>(Lerp(_frameTimePowered, powered_, interpolation));
    if (text && text->enabled()) text->text = Label();
}

std::string FpsView::Label() const {
    double average = 1.0 / _frameTime;
    double spike = 1.0 / std::pow(double(_frameTimePowered), 1.0 / spikePower);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "AVG: %.1f\nSPK: %.1f", average, spike);
    return buffer;
}

}  // namespace Orbel
