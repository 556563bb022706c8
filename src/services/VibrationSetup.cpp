/*
 * Installs the bridge module first, then rebinds Vibration and drops the shared Vibrator, whose
 * next creation asks HasVibrator of the new engine.
 */
#include "services/VibrationSetup.hpp"

#include "platform/core/Engine.hpp"
#include "platform/device/AndroidVibratorBridge.hpp"
#include "services/Vibration.hpp"
#include "services/Vibrator.hpp"

namespace Orbel {

void VibrationSetup::AddVibrator(mf::Engine& engine, bool rumble) {
    engine.AddModule<mf::AndroidVibratorBridge>(engine, /*hasVibrator*/ true, rumble);
    Vibration::Attach(&engine);
    Vibrator::DestroyInstance();
}

}  // namespace Orbel
