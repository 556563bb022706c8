#pragma once
// The race's way to the device's haptics: a component plays a feedback on its engine's haptics
// library, and nothing happens in an engine without one.
#include "platform/device/Haptics.hpp"

namespace mf {
class Component;
}

class RaceHaptics {
public:
    static void Play(const mf::Component& from, mf::HapticType type);
};
