/*
 * Forwards vibration calls to the bridge module found on the attached engine. The first call that
 * needs the handles runs SetUp, and later calls reuse its outcome until the next Attach. Without a
 * handle, the timed, pattern and cancel calls return an empty optional, so the caller sees no
 * error.
 */
#include "services/Vibration.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/AndroidVibratorBridge.hpp"

namespace Orbel {

mf::Engine* Vibration::engine_ = nullptr;
bool Vibration::setUp_ = false;
mf::AndroidVibratorBridge* Vibration::vibrator = nullptr;
mf::AndroidVibratorBridge* Vibration::context = nullptr;

namespace {

mf::AndroidVibratorBridge* Bridge(mf::Engine* engine) {
    return engine ? engine->FindModule<mf::AndroidVibratorBridge>() : nullptr;
}

}  // namespace

void Vibration::Attach(mf::Engine* engine) {
    engine_ = engine;
    // The handles point to the earlier engine's bridge, so they are cleared together with the
    // flag, and the next call that needs them connects anew.
    setUp_ = false;
    vibrator = nullptr;
    context = nullptr;
}

void Vibration::SetUp() {
    if (setUp_) return;
    // Set before the attempt, so a missing bridge or a failed Connect is not tried again until
    // Attach clears the flag.
    setUp_ = true;
    auto* bridge = Bridge(engine_);
    if (!bridge) return;  // no Android objects to reach on this platform
    if (auto e = bridge->Connect()) {
        mf::Log::Error(e->ToString());
        return;
    }
    vibrator = bridge;
    context = bridge;
}

bool Vibration::IsOnMobile() {
    return engine_ && (engine_->application().IsMobilePlatform() || Bridge(engine_) != nullptr);
}

bool Vibration::HasVibrator() {
    SetUp();
    if (!IsOnMobile() || !context) return false;
    auto has = context->HasVibrator();
    // An empty result means that the query itself failed, which counts as having no vibrator.
    if (!has) {
        mf::Log::Error(has.error().ToString());
        return false;
    }
    return *has;
}

std::optional<mf::Error> Vibration::Vibrate(int64_t milliseconds) {
    SetUp();
    if (!IsOnMobile() || !vibrator) return std::nullopt;
    return vibrator->Vibrate(milliseconds);
}

std::optional<mf::Error> Vibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    SetUp();
    if (!IsOnMobile() || !vibrator) return std::nullopt;
    return vibrator->Vibrate(pattern, repeat);
}

std::optional<mf::Error> Vibration::Cancel() {
    SetUp();
    if (!IsOnMobile() || !vibrator) return std::nullopt;
    return vibrator->Cancel();
}

std::optional<mf::Error> Vibration::Vibrate() {
    // Looks the bridge up directly instead of through SetUp, so this is still attempted after a
    // failed Connect.
    auto* bridge = Bridge(engine_);
    return bridge ? bridge->DefaultVibrate() : std::nullopt;
}

}  // namespace Orbel
