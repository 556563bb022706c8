#include "util/SpringAnimation.hpp"

#include <algorithm>
#include <cmath>

namespace Orbel {

SpringAnimation::SpringAnimation(float period, float halfWidth, float initialDisplacement, float center_)
    : center(center_), value_(center_ + initialDisplacement) {
    const float omega = 6.2831855f / period;
    stiffness = omega * omega;
    // The speed of a harmonic swing of amplitude halfWidth as it passes the starting displacement.
    // A zero half width means no swing at all; dividing by it would make the spring NaN forever.
    const float u = halfWidth != 0 ? std::clamp(initialDisplacement / halfWidth, -1.0f, 1.0f) : 0.0f;
    velocity = omega * halfWidth * std::cos(std::asin(u));
}

float SpringAnimation::Update(float deltaTime) {
    // Semi-implicit Euler: the velocity first, then the position with the new velocity, which
    // keeps the swing's energy from growing over long runs.
    velocity += (center - value_) * stiffness * deltaTime;
    value_ += velocity * deltaTime;
    return value_;
}

}  // namespace Orbel
