#pragma once
// A headless engine on a virtual clock for tests: step frames or seconds of game time.
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mf::test {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    EngineFixture() {
        engine.time().realClock = [this] { return engine.time().unscaledTime; };
        engine.application().assetsPath = MARROWFEN_SOURCE_DIR "/assets";
    }

    Scene& scene() { return engine.scene(); }
    void StepFrames(int frames, double dt = FRAME) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    // Steps frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(double seconds, double dt = FRAME) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        StepFrames(frames < 1 ? 1 : frames, dt);
    }

    Engine engine{1234};
};

}  // namespace mf::test
