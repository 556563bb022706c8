#pragma once
// One shared object over Vibration: a weak, a strong and a default vibration with configurable
// lengths, reporting every failure to the log and to a listener instead of to the caller.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Error.hpp"

namespace Orbel {

class Vibrator {
public:
    // The shared instance, created on first access.
    static Vibrator& Instance();
    // Drops the shared instance, so that the next access creates it afresh (tests, a new engine).
    static void DestroyInstance();

    // Whether the device reported a vibrator when the instance was created; informative only.
    bool Enabled() const { return enabled_; }
    int32_t AndroidWeakDuration = 5;     // milliseconds
    int32_t AndroidStrongDuration = 100; // milliseconds
    void SetOnError(std::function<void(const mf::Error&)> listener) { onError = std::move(listener); }

    void VibrateDefault();
    void VibrateWeak();
    void VibrateStrong();
    // The engine's default vibration where the engine reports support; failures are not handled.
    void VibrateEngineApi();

private:
    Vibrator();
    void OnError(const mf::Error& e);

    bool enabled_;
    std::function<void(const mf::Error&)> onError;
    static std::unique_ptr<Vibrator> instance_;
};

}  // namespace Orbel
