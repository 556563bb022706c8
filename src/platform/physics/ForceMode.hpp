#pragma once
// How RigidBody::AddForce reads its vector. Force and Acceleration act over the step that follows
// (their effect scales with the step's length); Impulse and VelocityChange act at once in that
// step, whatever its length. Force and Impulse are divided by the mass, the other two are not.
#include <utility>

#include "platform/assets/EnumNames.hpp"

namespace mf {

enum class ForceMode {
    Force,           // newtons: dv = F / m * step
    Acceleration,    // units/s^2: dv = a * step
    Impulse,         // newton-seconds: dv = J / m
    VelocityChange,  // units/s: dv = v
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::pair<ForceMode, const char*> values[] = {
        {ForceMode::Force, "Force"},
        {ForceMode::Acceleration, "Acceleration"},
        {ForceMode::Impulse, "Impulse"},
        {ForceMode::VelocityChange, "VelocityChange"},
    };
};

}  // namespace mf
