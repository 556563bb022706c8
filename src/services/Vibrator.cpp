/*
 * Keeps one lazily created object that passes its durations to Vibration and routes returned
 * errors through OnError. The constructor asks HasVibrator once, so Enabled stays false on an
 * object created before an engine is attached.
 */
#include "services/Vibrator.hpp"

#include "platform/core/Log.hpp"
#include "services/Vibration.hpp"

namespace Orbel {

std::unique_ptr<Vibrator> Vibrator::instance_;

Vibrator::Vibrator() : enabled_(Vibration::HasVibrator()) {}

Vibrator& Vibrator::Instance() {
    if (!instance_) instance_.reset(new Vibrator());
    return *instance_;
}

// References obtained from Instance earlier dangle after this.
void Vibrator::DestroyInstance() { instance_.reset(); }

void Vibrator::VibrateDefault() {
    if (auto e = Vibration::Vibrate()) OnError(*e);
}

void Vibrator::VibrateWeak() {
    if (auto e = Vibration::Vibrate(AndroidWeakDuration)) OnError(*e);
}

void Vibrator::VibrateStrong() {
    if (auto e = Vibration::Vibrate(AndroidStrongDuration)) OnError(*e);
}

void Vibrator::VibrateEngineApi() {
    // The engine's support flag: a device that reports a vibrator.
    if (Vibration::IsOnMobile() && Vibration::HasVibrator()) (void)Vibration::Vibrate();
}

void Vibrator::OnError(const mf::Error& e) {
    // Logged first, so the failure is recorded even without a listener.
    mf::Log::Exception(e);
    if (onError) onError(e);
}

}  // namespace Orbel
