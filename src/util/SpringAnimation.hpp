#pragma once
// A one-dimensional undamped spring for bouncy animated values: it oscillates around `center`
// for as long as it is stepped, so callers stop stepping it (or snap it) when they are done.
namespace Orbel {

class SpringAnimation {
public:
    // A spring with the given period in seconds that swings `halfWidth` to either side of
    // `center`, starting `initialDisplacement` away from it and moving in the positive direction.
    SpringAnimation(float period, float halfWidth, float initialDisplacement, float center);

    // Advances the spring by `deltaTime` seconds and returns the new value.
    float Update(float deltaTime);

    float value() const { return value_; }

    float velocity = 0;   // units per second
    float center = 0;     // rest position
    float stiffness = 0;  // omega squared, omega = 2 pi / period

private:
    float value_ = 0;
};

}  // namespace Orbel
