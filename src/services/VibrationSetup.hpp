#pragma once
// The stand-in of the Android vibrator service on an engine (recording; rumbling a controller
// when `rumble`), with Vibration pointed at it and the vibrator's cached handles forgotten.
namespace mf {
class Engine;
}

namespace Orbel {

class VibrationSetup {
public:
    static void AddVibrator(mf::Engine& engine, bool rumble);
};

}  // namespace Orbel
