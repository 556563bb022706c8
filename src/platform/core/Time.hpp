#pragma once
// Frame timing as the game reads it. The engine writes it at the start of every frame; inside a
// physics step, deltaTime reads the fixed step.
#include <functional>

namespace mf {

struct Time {
    float deltaTime = 0;             // scaled frame time (the fixed step inside physics steps)
    float unscaledDeltaTime = 0;     // frame time before the time scale
    float timeScale = 1;             // 0 freezes game time and physics steps
    float fixedDeltaTime = 0.02f;    // the physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's scaled time
    double time = 0;                 // game time since start
    double unscaledTime = 0;         // unscaled time since start
    double fixedTime = 0;            // game time at the last physics step
    long long frameCount = 0;
    bool inFixedTimeStep = false;
    // Real time since start-up: the wall clock in a window, the virtual clock when headless.
    std::function<double()> realClock;

    double RealtimeSinceStartup() const { return realClock ? realClock() : unscaledTime; }
};

}  // namespace mf
