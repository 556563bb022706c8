#pragma once
// A static bridge to the Android system vibrator service, reached through the engine's bridge
// to Android objects (on this build, the stand-in AndroidVibratorBridge that the host puts on
// the engine; a platform that carries that bridge counts as a mobile one here). The service's
// handles are fetched once, before the first use; when that fails the error is logged and every
// call that needs them does nothing.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Error.hpp"

namespace mf {
class Engine;
class AndroidVibratorBridge;
}  // namespace mf

namespace Orbel {

class Vibration {
public:
    // Binds the engine whose platform and bridge are used, and forgets earlier handles; null
    // unbinds (a host that ends its engine, tests).
    static void Attach(mf::Engine* engine);

    static bool IsOnMobile();
    static bool HasVibrator();
    // Failures of the Android side come back as values for the caller to report.
    static std::optional<mf::Error> Vibrate(int64_t milliseconds);
    static std::optional<mf::Error> Vibrate(const std::vector<int64_t>& pattern, int repeat);
    static std::optional<mf::Error> Cancel();
    // The engine's default handheld vibration.
    static std::optional<mf::Error> Vibrate();
    // Short iOS system effects; nothing on Android and here.
    static void VibratePop() {}
    static void VibratePeek() {}
    static void VibrateNope() {}
    static void VibrateOldShort() {}

private:
    static void SetUp();

    static mf::Engine* engine_;
    static bool setUp_;
    static mf::AndroidVibratorBridge* vibrator;  // the vibrator service, or none
    static mf::AndroidVibratorBridge* context;   // the application context, or none
};

}  // namespace Orbel
