#pragma once
// The race's one way to the device's haptics, so that the racer, the racer set and the goal
// games name their feedback in one vocabulary.
namespace mf {
class Component;
}

class RaceHaptics {
public:
    enum class Kind { Success, LightImpact, MediumImpact };
    static void Play(const mf::Component& from, Kind kind);
};
