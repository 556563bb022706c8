// Puts the stand-in of the Android vibrator service on every engine a host starts (recording
// headless, rumbling a controller in a window) and points Vibration at it.
#include "platform/core/Engine.hpp"
#include "platform/device/AndroidVibratorBridge.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "services/Vibration.hpp"
#include "services/Vibrator.hpp"

namespace Orbel {
namespace {

const bool registered = mf::HostExtensions::AddSetupStep(20, [](mf::Engine& engine, const mf::HostOptions& options) {
    engine.AddModule<mf::AndroidVibratorBridge>(engine, /*hasVibrator*/ true, /*rumble*/ !options.headless);
    Vibration::Attach(&engine);
    Vibrator::DestroyInstance();
});

}  // namespace
}  // namespace Orbel
