#pragma once
// The keyboard in a window: a letter key presses every active letter button bound to it (see
// KeyBinding), in scene order. A window host queues the keys it reads between frames; they are
// delivered at the start of the next frame, like pointer input.
#include <vector>

#include "platform/core/EngineModule.hpp"

namespace mf {

class Engine;
class Scene;

class KeyboardInput : public EngineModule {
public:
    void QueueKey(char letter) { queue_.push_back(letter); }

    // Clicks the active, enabled bindings of `letter` now; how many there were.
    static int PressKey(Scene& scene, char letter);

    void OnFrameStart(Engine& engine) override;

private:
    std::vector<char> queue_;
};

}  // namespace mf
